"""Short MIDI tunes and wave sound effects."""
from pixels import midi, tone, wave

NOTE = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def pitch(name):
    return 12 * (int(name[-1]) + 1) + NOTE[name[:-1]]


def tune(program, tempo_us, melody, bass, loop=True, beat=96):
    """melody/bass: space-separated 'NOTE:beats' ('-' for a rest); a loop point sits at the start."""
    tracks = [[(0, b"\xff\x51\x03" + tempo_us.to_bytes(3, "big"))]]
    for channel, (line, prog, vol) in enumerate(((melody, program, 100), (bass, 33, 80))):
        events = [(0, bytes([0xC0 | channel, prog])), (0, bytes([0xB0 | channel, 7, vol]))]
        if loop and channel == 0:
            events.append((0, bytes([0xB0, 111, 0])))
        t = 0
        for item in line.split():
            name, beats = item.split(":")
            length = int(float(beats) * beat)
            if name != "-":
                p = pitch(name)
                events.append((t, bytes([0x90 | channel, p, 96])))
                events.append((t + length - 4, bytes([0x80 | channel, p, 0])))
            t += length
        tracks.append(events)
    return midi(tracks, beat)


TUNES = ("Title", "Town", "Field", "Battle", "Boss", "Victory", "Inn", "Sorrow")
SOUNDS = ("Cursor", "Decision", "Cancel", "Buzzer", "BattleStart", "Escape", "Attack", "Damage", "Evade", "Defeat",
          "Item", "Door", "Chime")


def music():
    return {
        "Title": tune(48, 700000, "E4:2 G4:1 A4:1 B4:3 A4:1 G4:2 E4:2 D4:4 E4:2 G4:1 A4:1 B4:2 D5:2 E5:6 -:2",
                      "E2:4 C3:4 G2:4 D3:4 E2:4 C3:4 B2:4 E2:4"),
        "Town": tune(73, 500000, "C5:1 E5:1 G5:1 E5:1 F5:1 A5:1 G5:2 E5:1 D5:1 C5:1 D5:1 E5:2 C5:2 "
                                 "A4:1 C5:1 F5:1 E5:1 D5:1 B4:1 C5:4 -:2",
                      "C3:2 G2:2 F2:2 C3:2 A2:2 G2:2 C3:2 G2:2 F2:2 G2:2 C3:4"),
        "Field": tune(71, 450000, "D5:1 F#5:1 A5:2 G5:1 F#5:1 E5:2 D5:1 E5:1 F#5:1 A5:1 B5:2 A5:2 "
                                  "G5:1 F#5:1 E5:1 D5:1 E5:2 F#5:2 D5:4",
                      "D3:2 A2:2 G2:2 A2:2 D3:2 A2:2 G2:2 A2:2 E2:2 A2:2 D3:4"),
        "Battle": tune(30, 330000, "A4:0.5 A4:0.5 C5:0.5 A4:0.5 D5:0.5 A4:0.5 E5:1 A4:0.5 A4:0.5 C5:0.5 A4:0.5 "
                                   "G5:0.5 F5:0.5 E5:1 D5:0.5 E5:0.5 F5:0.5 E5:0.5 D5:1 C5:1 B4:2",
                       "A2:1 A2:1 A2:1 A2:1 F2:1 F2:1 G2:1 G2:1 A2:1 A2:1 E2:2"),
        "Boss": tune(29, 300000, "E4:0.5 F4:0.5 E4:0.5 D#4:0.5 E4:1 B4:1 C5:0.5 B4:0.5 A4:0.5 G4:0.5 F#4:2 "
                                 "E4:0.5 G4:0.5 B4:0.5 E5:0.5 D#5:2 B4:2",
                     "E2:0.5 E2:0.5 E2:0.5 E2:0.5 C2:0.5 C2:0.5 C2:0.5 C2:0.5 D2:0.5 D2:0.5 D2:0.5 D2:0.5 B1:2"),
        "Victory": tune(56, 400000, "C5:0.5 C5:0.5 C5:0.5 C5:1.5 G#4:1.5 A#4:1.5 C5:1 A#4:0.5 C5:4",
                        "C3:2 G#2:2 A#2:2 C3:4", loop=False),
        "Inn": tune(10, 600000, "G5:1 E5:1 C5:1 E5:1 G5:2 C6:4", "C3:4 G2:2 C3:4", loop=False),
        "Sorrow": tune(42, 900000, "A4:2 G4:1 F4:1 E4:4 D4:2 E4:1 C4:1 A3:6", "A2:8 F2:4 E2:4"),
    }


def sounds():
    return {
        "Cursor": wave(tone([1320], 0.05, shape="square", volume=0.25, decay=20)),
        "Decision": wave(tone([880, 1320], 0.12, shape="square", volume=0.3, decay=8)),
        "Cancel": wave(tone([660, 440], 0.12, shape="square", volume=0.3, decay=8)),
        "Buzzer": wave(tone([110, 104], 0.2, shape="square", volume=0.3, decay=2)),
        "BattleStart": wave(tone([220, 330, 440, 660, 880], 0.6, shape="triangle", volume=0.5, decay=1.5)),
        "Escape": wave(tone([900], 0.35, shape="triangle", volume=0.4, decay=4, slide=-0.7)),
        "Attack": wave(tone([1], 0.15, shape="noise", volume=0.5, decay=18)),
        "Damage": wave(tone([180], 0.25, shape="square", volume=0.4, decay=10, slide=-0.5)),
        "Evade": wave(tone([600], 0.2, shape="sine", volume=0.4, decay=6, slide=0.8)),
        "Defeat": wave(tone([1], 0.5, shape="noise", volume=0.5, decay=6)),
        "Item": wave(tone([784, 988, 1175, 1568], 0.4, shape="sine", volume=0.4, decay=3)),
        "Door": wave(tone([140, 120], 0.25, shape="triangle", volume=0.5, decay=8)),
        "Chime": wave(tone([1047, 1319, 1568, 2093], 0.6, shape="sine", volume=0.35, decay=2)),
    }
