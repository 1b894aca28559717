#!/usr/bin/python3
"""Checks that the changelog kept by hand, the package's changelog and the
AppStream release notes tell the same story: the same versions in the same
order, each with the same date and the same changes, and that the manual
pages name the newest version.

  check-changelog.py CHANGELOG.md changelog.gz METAINFO.xml MANPAGE...

Each file is read on its own terms, and the Debian changelog also as dpkg
reads it, so that a fault in how the build makes them shows as a difference.
"""

import gzip
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from email.utils import parsedate_to_datetime


def words(text):
    return " ".join(text.split())


def read_hand_kept(path):
    releases = []
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        heading = re.fullmatch(r"## (\S+) \((\d{4}-\d{2}-\d{2})\)", line)
        if heading:
            releases.append((heading[1], heading[2], []))
        elif not releases or not line:
            continue
        elif line.startswith("- "):
            releases[-1][2].append(line[2:])
        elif line.startswith("  ") and releases[-1][2]:
            releases[-1][2][-1] += " " + line.strip()
        else:
            raise SystemExit(f"{path}: a line that is no heading, item or continuation: {line!r}")
    return [(version, date, [words(item) for item in items]) for version, date, items in releases]


def read_debian(path):
    text = gzip.open(path, "rt", encoding="utf-8").read()
    releases = []
    for line in text.split("\n"):
        heading = re.fullmatch(r"videoteka \((\S+)\) unstable; urgency=medium", line)
        trailer = re.fullmatch(r" -- (.+) <(.*)>  (.+)", line)
        if heading:
            releases.append([heading[1], None, []])
        elif trailer:
            releases[-1][1] = parsedate_to_datetime(trailer[3]).date().isoformat()
        elif line.startswith("  * "):
            releases[-1][2].append(line[4:])
        elif line.startswith("    "):
            releases[-1][2][-1] += " " + line.strip()
        elif line:
            raise SystemExit(f"{path}: a line of no Debian changelog: {line!r}")
    releases = [(version, date, [words(item) for item in items]) for version, date, items in releases]

    # dpkg's own reading: every entry parses, without a warning, to the same
    # version and date.
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".changelog") as plain:
        plain.write(text)
        plain.flush()
        for offset, (version, date, _) in enumerate(releases):
            parsed = subprocess.run(
                ["dpkg-parsechangelog", "-l", plain.name, "--offset", str(offset), "--count", "1"],
                capture_output=True, text=True, check=False)
            if parsed.returncode != 0 or parsed.stderr:
                raise SystemExit(f"dpkg-parsechangelog on {path}, entry {offset}:\n{parsed.stderr}")
            fields = dict(re.findall(r"^(Version|Date): (.*)$", parsed.stdout, re.MULTILINE))
            dpkg_date = parsedate_to_datetime(fields["Date"]).date().isoformat()
            if (fields["Version"], dpkg_date) != (version, date):
                raise SystemExit(f"dpkg reads entry {offset} of {path} as {fields['Version']} of "
                                 f"{dpkg_date}, not {version} of {date}")
    return releases


def read_metainfo(path):
    releases = []
    for release in ElementTree.parse(path).getroot().iterfind("releases/release"):
        items = [words("".join(item.itertext())) for item in release.iterfind("description/ul/li")]
        releases.append((release.get("version"), release.get("date"), items))
    return releases


def compare(name, expected, actual):
    if expected == actual:
        return 0
    print(f"FAIL: {name} and the hand-kept changelog disagree", file=sys.stderr)
    for version, date, items in expected:
        match = [entry for entry in actual if entry[0] == version]
        if not match:
            print(f"  version {version}: missing", file=sys.stderr)
        else:
            found_date, found_items = match[0][1], match[0][2]
            if found_date != date:
                print(f"  version {version}: dated {found_date}, not {date}", file=sys.stderr)
            for item in items:
                if item not in found_items:
                    print(f"  version {version}: missing {item!r}", file=sys.stderr)
            for item in found_items:
                if item not in items:
                    print(f"  version {version}: not in the changelog {item!r}", file=sys.stderr)
            if found_date == date and sorted(found_items) == sorted(items) and found_items != items:
                print(f"  version {version}: the changes in another order", file=sys.stderr)
    if [entry[0] for entry in expected] != [entry[0] for entry in actual]:
        print(f"  versions: expected {[entry[0] for entry in expected]}, found {[entry[0] for entry in actual]}",
              file=sys.stderr)
    return 1


def main(hand_kept, debian, metainfo, *manual_pages):
    expected = read_hand_kept(hand_kept)
    if not expected or not all(items for _, _, items in expected):
        raise SystemExit(f"{hand_kept}: no version, or a version without changes")
    failures = compare("the package's changelog", expected, read_debian(debian))
    failures += compare("the AppStream release notes", expected, read_metainfo(metainfo))
    newest = expected[0][0]
    for page in manual_pages:
        title = next(line for line in open(page, encoding="utf-8") if line.startswith(".TH "))
        if f"Видеотека {newest}\"" not in title:
            print(f"FAIL: {page} does not name version {newest}: {title.strip()}", file=sys.stderr)
            failures += 1
    if failures:
        sys.exit(1)
    print(f"{len(expected)} version(s), newest {newest}, agree in all {2 + len(manual_pages)} places")


if __name__ == "__main__":
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    main(*sys.argv[1:])
