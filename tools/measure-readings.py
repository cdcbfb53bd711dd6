#!/usr/bin/env python3
"""How many stop names of GTFS-JP feeds the announcements read as their operators do.

    tools/measure-readings.py [--hy3tool build/bin/hy3tool] [--save RUN.tsv] [--compare OLD.tsv]
                              FEED.zip...

Takes each feed's stop names that translations.txt gives a ja-Hrkt reading for (either layout),
asks `hy3tool yomi` how they are spoken, and compares by sound: katakana and hiragana alike, a
long vowel written ー, おう or えい alike (おお, ええ), ぢ/づ/を as じ/ず/お, punctuation and
brackets of the operator's reading ignored. Prints the share kind by kind, of all names and of
each half: a rule is tuned on the development half ("dev") and judged on the held-out half
("held"), which a fixed rule decides (the first byte of the name's MD5, even or odd). --save
writes every name with both readings (keep it outside the repository: the names are the feeds');
--compare lists the names a change read right that were wrong before, and the reverse, with the
half each belongs to.
"""
import argparse
import csv
import hashlib
import io
import subprocess
import sys
import zipfile

KINDS = [
    ("all", lambda n: True),
    ("町", lambda n: "町" in n),
    ("口 at the end", lambda n: n.rstrip("）)】 ").endswith("口")),
    ("橋", lambda n: "橋" in n),
    ("上/下", lambda n: "上" in n or "下" in n),
    ("ヶ", lambda n: any(c in n for c in "ヶヵケ")),
    ("七", lambda n: "七" in n),
    ("brackets", lambda n: any(c in n for c in "（(〔【［[")),
]

VOWEL_ROWS = {
    "a": "あかさたなはまやらわがざだばぱぁゃゎ",
    "i": "いきしちにひみりぎじぢびぴぃ",
    "u": "うくすつぬふむゆるぐずづぶぷぅゅゔっ",
    "e": "えけせてねへめれげぜでべぺぇ",
    "o": "おこそとのほもよろをごぞどぼぽぉょ",
}
VOWEL_OF = {c: v for v, row in VOWEL_ROWS.items() for c in row}
LONG = {"a": "あ", "i": "い", "u": "う", "e": "え", "o": "お"}


def half(name):
    return "dev" if hashlib.md5(name.encode("utf-8")).digest()[0] % 2 == 0 else "held"


def table(archive, name):
    try:
        raw = archive.read(name)
    except KeyError:
        return []
    return list(csv.DictReader(io.StringIO(raw.decode("utf-8-sig"), newline="")))


def names_with_readings(path):
    archive = zipfile.ZipFile(path)
    stops = table(archive, "stops.txt")
    by_id = {s["stop_id"]: s["stop_name"] for s in stops}
    names = set(by_id.values())
    readings = {}
    for row in table(archive, "translations.txt"):
        if (row.get("lang") or row.get("language") or "").strip() != "ja-Hrkt":
            continue
        if "trans_id" in row:
            key = row["trans_id"]
        elif row.get("table_name") == "stops" and row.get("field_name") == "stop_name":
            key = by_id.get(row.get("record_id") or "", row.get("field_value") or "")
        else:
            continue
        if key in names and key not in readings:
            readings[key] = row["translation"]
    return readings


def sound(text):
    kana = []
    for c in text:
        if "ァ" <= c <= "ヶ":
            c = chr(ord(c) - 0x60)
        if "ぁ" <= c <= "ゖ" or c == "ー":
            kana.append({"ぢ": "じ", "づ": "ず", "を": "お"}.get(c, c))
    out = []
    for c in kana:
        vowel = VOWEL_OF.get(out[-1]) if out else None
        if c == "ー" and vowel:
            c = LONG[vowel]
        elif c == "う" and vowel == "o":
            c = "お"
        elif c == "い" and vowel == "e":
            c = "え"
        out.append(c)
    return "".join(out)


def spoken(hy3tool, names):
    run = subprocess.run([hy3tool, "yomi"], input="\n".join(names) + "\n", capture_output=True,
                         text=True, check=True)
    lines = run.stdout.split("\n")[: len(names)]
    assert len(lines) == len(names), "hy3tool yomi gave fewer lines than names"
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("feeds", nargs="+")
    parser.add_argument("--hy3tool", default="build/bin/hy3tool")
    parser.add_argument("--save")
    parser.add_argument("--compare")
    args = parser.parse_args()
    rows = []
    for feed in args.feeds:
        readings = names_with_readings(feed)
        names = sorted(readings)
        for name, said in zip(names, spoken(args.hy3tool, names)):
            rows.append((name, readings[name], said, sound(readings[name]) == sound(said)))
    print("kind\tall\t\tdev\t\theld")
    for kind, holds in KINDS:
        cells = []
        for part in ("all", "dev", "held"):
            of_kind = [r for r in rows if holds(r[0]) and part in ("all", half(r[0]))]
            right = sum(r[3] for r in of_kind)
            share = 100.0 * right / len(of_kind) if of_kind else 0.0
            cells.append(f"{right}/{len(of_kind)}\t{share:.1f} %")
        print(kind + "\t" + "\t".join(cells))
    if args.save:
        with open(args.save, "w", encoding="utf-8") as out:
            for name, reading, said, right in rows:
                out.write(f"{name}\t{reading}\t{said}\t{int(right)}\n")
    if args.compare:
        before = {}
        with open(args.compare, encoding="utf-8") as old:
            for line in old:
                name, reading, said, right = line.rstrip("\n").split("\t")
                before[(name, reading)] = (said, right == "1")
        for name, reading, said, right in rows:
            old = before.get((name, reading))
            if old and old[1] != right:
                print(("fixed" if right else "broken") + f"\t{half(name)}\t{name}\t{reading}\t"
                      f"{old[0]} -> {said}")


if __name__ == "__main__":
    sys.exit(main())
