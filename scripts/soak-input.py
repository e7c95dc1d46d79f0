#!/usr/bin/env python3
"""Writes the input script of a soak run (scripts/soak.sh): seeded random play.

    soak-input.py FRAMES SEED DATABASE_JSON > input.txt

The player walks (now and then holding ctrl, which a test play lets walk
through walls), talks, opens the main menu and one of its commands, opens the
debug screen, saves from the menu (at the line of the save command in the
database's menu, DATABASE_JSON being the database as `veldra-tool dump`
prints it), and resets to the title (F12) to load the
newest save or, without one, to start a new game. Fights come from the game's
encounters and events on the way. The same arguments write the same script.
"""
import json
import random
import sys

TAP = 3  # frames a key stays down


class Script:
    def __init__(self, frames):
        self.frames = frames
        self.now = 0
        self.lines = []

    def hold(self, keys, frames):
        if self.now < self.frames:
            self.lines.append(f"{self.now} {keys}")
        self.now += frames
        if self.now < self.frames:
            self.lines.append(f"{self.now} -")

    def tap(self, key, after):
        self.hold(key, TAP)
        self.now += after

    def wait(self, frames):
        self.now += frames


SAVE_COMMAND, BATTLE_MODE_COMMAND = 4, 8


def menu_commands(database):
    """The commands of the main menu, line by line ("end game" follows them)."""
    with open(database, encoding="utf-8") as f:
        system = json.load(f).get("System", {})
    return system.get("MenuCommands", [1])[: system.get("MenuCommandCount", 1)]


def main():
    frames, seed = int(sys.argv[1]), int(sys.argv[2])
    commands = menu_commands(sys.argv[3])
    menu_lines = max(1, len(commands))
    save_at = commands.index(SAVE_COMMAND) if SAVE_COMMAND in commands else -1
    rng = random.Random(seed)
    s = Script(frames)
    directions = ["down", "left", "right", "up"]
    drift = rng.sample(directions, 2)

    # How many cancel presses lead out of the menu: one per screen opened,
    # as far as the keys can tell without seeing them (a cancel too many
    # opens the menu again on the map).
    depth = 0

    def menu_keys(count):
        nonlocal depth
        for _ in range(count):
            key = rng.choice(["down", "up", "down", "decision"])
            if key == "decision":
                depth = min(depth + 1, 3)
            s.tap(key, rng.randint(6, 30))

    def leave_menu():
        for _ in range(depth):
            s.tap("cancel", 30)
        s.wait(30)

    # The title first: a new game.
    s.wait(240)
    s.tap("decision", 120)
    while s.now < frames:
        action = rng.random()
        if action < 0.40:
            # Walks drift one way for a while, so that the hero leaves the
            # start behind (and finds the ways out to other maps).
            if rng.random() < 0.05:
                drift = rng.sample(directions, 2)
            way = rng.choice(drift) if rng.random() < 0.65 else rng.choice(directions)
            keys = way + (",ctrl" if rng.random() < 0.3 else "")
            s.hold(keys, rng.randint(8, 96))
        elif action < 0.58:
            s.tap("decision", rng.randint(10, 60))
        elif action < 0.70:  # a menu command and a look around it
            s.tap("cancel", 50)
            line = rng.randrange(menu_lines)  # never "end game", the last line
            for _ in range(line):
                s.tap("down", 8)
            s.tap("decision", 30)
            depth = 1 if commands[line:line + 1] == [BATTLE_MODE_COMMAND] else 2
            menu_keys(rng.randint(0, 5))
            leave_menu()
        elif action < 0.76 and save_at >= 0:  # a save into one of the first slots
            s.tap("cancel", 50)
            for _ in range(save_at):
                s.tap("down", 8)
            s.tap("decision", 60)
            for _ in range(rng.randint(0, 3)):
                s.tap("down", 14)
            s.tap("decision", 60)
            depth = 1  # back in the menu
            leave_menu()
        elif action < 0.775:
            # Back to the title: continue with the newest save; without one
            # the title's cursor goes up from "continue" to "new game" (on
            # the map, once loaded, that is a step and a talk).
            s.tap("f12", 300)
            s.tap("down", 10)
            s.tap("decision", 60)
            s.tap("decision", 180)
            s.tap("up", 10)
            s.tap("decision", 120)
        elif action < 0.795:  # the debug screen
            s.tap("f9", 40)
            depth = 1
            menu_keys(rng.randint(0, 4))
            leave_menu()
        else:
            s.wait(rng.randint(30, 300))
    print("\n".join(s.lines))


if __name__ == "__main__":
    main()
