"""Writes every picture, tune and sound of the demo game into the game folder given as the argument."""
import os
import sys

import make_chipset
import make_movie
import make_sound
import make_sprites
import make_system


MONSTERS = ("Slime", "Bat", "Wolf", "Golem")
FIGHTERS = ("Aren", "Lise", "Dorn")
PICTURES = {
    "System/System.png": make_system.system,
    "System2/System2.png": make_system.system2,
    "ChipSet/World.png": make_chipset.chipset,
    "CharSet/Heroes.png": lambda: make_sprites.charset("Heroes"),
    "CharSet/Townsfolk.png": lambda: make_sprites.charset("Townsfolk"),
    "CharSet/Objects.png": make_sprites.objects,
    "CharSet/Vehicles.png": make_sprites.vehicles,
    "FaceSet/Faces.png": make_sprites.faces,
    "Backdrop/Meadow.png": lambda: make_sprites.backdrop("Meadow"),
    "Backdrop/Cave.png": lambda: make_sprites.backdrop("Cave"),
    "Title/Title.png": make_sprites.title,
    "GameOver/GameOver.png": make_sprites.game_over,
    "Picture/Sign.png": make_sprites.sign,
    "Battle/Hit.png": lambda: make_sprites.battle_animation("Hit"),
    "Battle/Magic.png": lambda: make_sprites.battle_animation("Magic"),
    "Battle/Flame.png": lambda: make_sprites.battle_animation("Flame"),
    "BattleWeapon/Weapons.png": make_sprites.weapons,
}


def files():
    pictures = {path: make() for path, make in PICTURES.items()}
    for name in MONSTERS:
        pictures["Monster/%s.png" % name] = make_sprites.monster(name)
    for name in FIGHTERS:
        pictures["BattleCharSet/%s.png" % name] = make_sprites.battler(name)
    out = {path: canvas.png() for path, canvas in pictures.items()}
    out.update({"Music/%s.mid" % n: data for n, data in make_sound.music().items()})
    out.update({"Sound/%s.wav" % n: data for n, data in make_sound.sounds().items()})
    out.update({"Movie/%s.avi" % n: make() for n, make in make_movie.MOVIES.items()})
    return out


def main(folder):
    for path, data in files().items():
        target = os.path.join(folder, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)


def names():
    """The files main() writes, relative to the game folder, without building them."""
    return sorted(list(PICTURES) + ["Monster/%s.png" % n for n in MONSTERS]
                  + ["BattleCharSet/%s.png" % n for n in FIGHTERS]
                  + ["Music/%s.mid" % n for n in make_sound.TUNES] + ["Sound/%s.wav" % n for n in make_sound.SOUNDS]
                  + ["Movie/%s.avi" % n for n in make_movie.MOVIES])


if __name__ == "__main__":
    if sys.argv[1] == "--list":
        print(";".join(names()))
    else:
        main(sys.argv[1])
