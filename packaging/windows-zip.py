#!/usr/bin/env python3
"""Zips a folder so that the same files give the same bytes:

    windows-zip.py FOLDER ZIP EPOCH

entries in path order with '/' between folders, each stamped EPOCH (seconds,
written as UTC), mode 0644, no owner or other extra fields, deflated at the
highest level.
"""
import os
import sys
import time
import zipfile

folder, archive, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
# A zip's dates start in 1980.
stamp = time.gmtime(max(epoch, 315532800))[:6]
names = sorted(os.path.relpath(os.path.join(top, f), folder).replace(os.sep, "/")
               for top, _, files in os.walk(folder) for f in files)
tmp = archive + ".tmp"
with zipfile.ZipFile(tmp, "w") as z:
    for name in names:
        info = zipfile.ZipInfo(name, stamp)
        info.create_system = 3
        info.external_attr = 0o100644 << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        with open(os.path.join(folder, name), "rb") as f:
            z.writestr(info, f.read(), compresslevel=9)
os.replace(tmp, archive)
