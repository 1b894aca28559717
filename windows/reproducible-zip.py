#!/usr/bin/env python3
"""Writes the zip CPack made again, so that two builds of one commit give
the same bytes whoever makes them, on whatever file system, in whatever
time zone. CPack writes the entries in the order the file system lists the
files, with their owner's user and group ids, and times in the builder's
zone; here they are sorted by name, with SOURCE_DATE_EPOCH's time (when it
is set) written in UTC, each folder rwxr-xr-x and each file rw-r--r-- or,
when it was executable, rwxr-xr-x, and nothing else.
    reproducible-zip.py ZIP
"""
import os
import sys
import time
import zipfile

# Where the modes are kept, and the MS-DOS attribute of a folder.
UNIX = 3
MODE_SHIFT = 16
DOS_FOLDER = 0x10


def main():
    path = sys.argv[1]
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "")
    stamp = time.gmtime(int(epoch))[:6] if epoch else None
    with zipfile.ZipFile(path) as source:
        entries = sorted(((info, source.read(info)) for info in source.infolist()),
                         key=lambda entry: entry[0].filename)
    rewritten = path + ".sorted"
    with zipfile.ZipFile(rewritten, "w", zipfile.ZIP_DEFLATED) as target:
        for info, data in entries:
            entry = zipfile.ZipInfo(info.filename, stamp or info.date_time)
            entry.create_system = UNIX
            if info.is_dir():
                entry.external_attr = (0o40755 << MODE_SHIFT) | DOS_FOLDER
            else:
                executable = (info.external_attr >> MODE_SHIFT) & 0o111
                entry.external_attr = (0o100755 if executable else 0o100644) << MODE_SHIFT
                entry.compress_type = zipfile.ZIP_DEFLATED
            target.writestr(entry, data)
    os.replace(rewritten, path)


if __name__ == "__main__":
    main()
