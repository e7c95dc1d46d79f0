"""Joins the demo's JSON source (demo/game) into one 'veldra-tool pack' input per game file.

    python3 join.py SOURCE_DIR OUT_DIR

Writes OUT_DIR/VELDRA.ldb.json (every database/*.json merged, table by table), OUT_DIR/VELDRA.lmt.json
(maptree.json) and OUT_DIR/MapNNNN.lmu.json (maps/MapNNNN.json with maps/MapNNNN.events.json as its
"Events"). Lists of records written without "Id"s (events, pages, command lines, move commands) are
numbered 1, 2, ... in order; a list where only some records carry an "Id" is an error."""
import glob
import json
import os
import sys


def number(value, where):
    if isinstance(value, dict):
        return {k: number(v, where + "." + k) for k, v in value.items()}
    if isinstance(value, list):
        items = [number(v, where) for v in value]
        if items and all(isinstance(v, dict) for v in items):
            with_id = sum("Id" in v for v in items)
            if with_id == 0:
                items = [dict({"Id": i + 1}, **v) for i, v in enumerate(items)]
            elif with_id != len(items):
                sys.exit("%s: some records have an Id and some do not" % where)
        return items
    return value


def load(path):
    with open(path, encoding="utf-8") as f:
        try:
            return json.load(f)
        except json.JSONDecodeError as e:
            sys.exit("%s: %s" % (path, e))


def write(path, data):
    text = json.dumps(data, ensure_ascii=False, indent=1) + "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(source, out):
    os.makedirs(out, exist_ok=True)
    database = {"signature": "LcfDataBase", "encoding": "CP932"}
    for path in sorted(glob.glob(os.path.join(source, "database", "*.json"))):
        for table, value in load(path).items():
            if table in database:
                sys.exit("%s: table %s is already given in another file" % (path, table))
            database[table] = number(value, table)
    write(os.path.join(out, "VELDRA.ldb.json"), database)
    tree = {"signature": "LcfMapTree", "encoding": "CP932"}
    tree.update(number(load(os.path.join(source, "maptree.json")), "maptree"))
    write(os.path.join(out, "VELDRA.lmt.json"), tree)
    for path in sorted(glob.glob(os.path.join(source, "maps", "Map[0-9][0-9][0-9][0-9].json"))):
        name = os.path.basename(path)[:-len(".json")]
        unit = {"signature": "LcfMapUnit", "encoding": "CP932"}
        unit.update(load(path))
        events = path[:-len(".json")] + ".events.json"
        if os.path.exists(events):
            unit["Events"] = load(events)
        write(os.path.join(out, name + ".lmu.json"), number(unit, name))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
