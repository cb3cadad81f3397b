#!/usr/bin/env python3
"""The notices of the Windows folder: what each of its programs and DLLs is
made of, under which licence, and the licence texts themselves.

    windows-notices.py FOLDER MANIFEST

MANIFEST (JSON, written by cmake/WindowsPackage.cmake) names the program, the
origin of every binary in FOLDER, the Qt prefix they were taken from, the
files the toolchain links into every binary (its start-up code and libgcc's
static part), the project's licence, the carried face's licence and the
project's name, version and web site. This writes into FOLDER:

  LICENSE.txt              the project's own licence
  THIRD-PARTY-NOTICES.txt  per binary, what it carries and the licence of each
                           part; Qt's offer under the LGPL (where its exact
                           source is and how to build and replace the DLLs)
  licenses/                every licence text the notices name

Nothing in the list is written by hand: Qt's parts come from the attributions
that tools/qt-for-windows recorded in the prefix, the compiler's runtime from
the Debian package that ships each file and that package's copyright file.
A binary whose origin none of these explains stops the packaging.
"""
import json
import os
import re
import shutil
import subprocess
import sys


def fail(message):
    sys.exit(f"windows-notices: {message}")


def debian_package(path):
    """The installed Debian package that ships path, and its version."""
    real = os.path.realpath(path)
    for candidate in (real, path):
        run = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
        if run.returncode == 0:
            package = run.stdout.split(":", 1)[0].strip()
            break
    else:
        fail(f"no installed Debian package ships {path}, so its licence is not known")
    version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True,
                             text=True, check=True).stdout.strip()
    return package, version


class Notices:
    def __init__(self, folder):
        self.folder = folder
        self.licenses = os.path.join(folder, "licenses")
        os.makedirs(self.licenses, exist_ok=True)
        self.shipped = set()

    def ship(self, source, name):
        """Copies a licence text into licenses/ once; returns its path in FOLDER."""
        if name not in self.shipped:
            shutil.copyfile(source, os.path.join(self.licenses, name))
            self.shipped.add(name)
        return f"licenses/{name}"

    def debian(self, package, version):
        """A Debian package's copyright file, and the common licences it refers to."""
        copyright_file = f"/usr/share/doc/{package}/copyright"
        if not os.path.isfile(copyright_file):
            fail(f"{copyright_file} is missing: the licence of {package} cannot be shipped")
        texts = [self.ship(copyright_file, f"{package}-copyright.txt")]
        with open(copyright_file, encoding="utf-8", errors="replace") as f:
            text = f.read()
        # GCC's runtime libraries come with the exception that lets them be
        # shipped with any program.
        license = "as its copyright file says"
        if "GCC Runtime Library Exception" in text:
            license = "GPL-3.0-or-later WITH GCC-exception-3.1 (GCC's runtime libraries); the rest " + license
        for name in sorted(set(re.findall(r"/usr/share/common-licenses/([A-Za-z0-9.+-]*[A-Za-z0-9+])", text))):
            # GPL is GPL-3 under another name: one text each.
            common = os.path.realpath(f"/usr/share/common-licenses/{name}")
            if os.path.isfile(common):
                shipped = self.ship(common, f"{os.path.basename(common)}.txt")
                if shipped not in texts:
                    texts.append(shipped)
        return {"what": f"Debian package {package} {version}", "license": license, "texts": texts}


def main():
    folder, manifest_file = sys.argv[1:]
    with open(manifest_file, encoding="utf-8") as f:
        manifest = json.load(f)
    qt_prefix = os.path.realpath(manifest["qt_prefix"])
    attributions_file = os.path.join(qt_prefix, "share", "orvaneded", "qt-attributions.json")
    if not os.path.isfile(attributions_file):
        fail(f"{attributions_file} is missing: that Qt for Windows was built before its third-party "
             "code was recorded; build it again with tools/qt-for-windows")
    with open(attributions_file, encoding="utf-8") as f:
        qt = json.load(f)
    qt_dir = os.path.dirname(attributions_file)

    notices = Notices(folder)
    project = manifest["project"]
    shutil.copyfile(manifest["license"], os.path.join(folder, "LICENSE.txt"))

    def qt_text(rel):
        return notices.ship(os.path.join(qt_dir, rel), os.path.basename(rel))

    qt_version = qt["version"].split(":")[-1].split("+")[0].split("-")[0]
    # Qt is offered under the LGPL 3 (used here) or the GPL 2 or 3: its text,
    # the GPL 3's it builds on, and Debian's account of the copyrights.
    chosen = [t for t in qt["qt_licenses"] if re.search(r"-(LGPL|GPL)-3\.0-only\.txt$", t)]
    if len(chosen) != 2:
        fail(f"the Qt prefix records no LGPL-3.0 and GPL-3.0 texts: {qt['qt_licenses']}")
    qt_itself = {"what": f"Qt {qt_version}, built from the Debian source package {qt['package']} {qt['version']}",
                 "license": "LGPL-3.0-only (see \"Qt under the LGPL\" below)",
                 "texts": [qt_text(t) for t in chosen] + [qt_text(qt["debian_copyright"])]}

    # What the toolchain links into every binary it makes.
    static_parts = []
    for path in manifest["static_parts"]:
        part = notices.debian(*debian_package(path))
        part["what"] = f"{os.path.basename(path)} and the like, linked in, from the {part['what']}"
        if part not in static_parts:
            static_parts.append(part)

    sections, qt_files = [], []
    for rel, origin in sorted(manifest["binaries"].items()):
        real = os.path.realpath(origin)
        if rel == manifest["program"]:
            parts = [{"what": f"{project['name']} {project['version']} ({project['website']})",
                      "license": "MIT", "texts": ["LICENSE.txt"]},
                     {"what": "DejaVu Sans, cut to the characters the program shows",
                      "license": "Bitstream Vera Fonts licence with DejaVu's changes (public domain)",
                      "texts": [manifest["font_license"]]}]
        elif real.startswith(qt_prefix + os.sep):
            key = os.path.relpath(real, qt_prefix)
            if key not in qt["files"]:
                fail(f"{rel} comes from {origin}, which the Qt attributions do not list")
            parts = [qt_itself]
            for ident in qt["files"][key]:
                c = qt["components"][ident]
                name = c["Name"] + (f" {c['Version']}" if c.get("Version") else "")
                parts.append({"what": name, "license": c.get("LicenseId") or c.get("License", "see Qt's attribution"),
                              "copyright": c.get("Copyright", "").strip(),
                              "texts": [qt_text(c["LicenseFile"])] if "LicenseFile" in c else [],
                              "note": "" if "LicenseFile" in c else c.get("License", "")})
            qt_files.append(rel)
        else:
            parts = [notices.debian(*debian_package(origin))]
        parts += [p for p in static_parts if p not in parts]
        sections.append((rel, parts))

    out = []
    out.append(f"{project['name']} {project['version']} for Windows: what this folder holds, and the licences")
    out.append("")
    out.append("Every program and DLL of this folder, and what it is made of. The texts named")
    out.append("are in this folder (licenses/, LICENSE.txt).")
    for rel, parts in sections:
        out.append("")
        out.append(rel)
        for p in parts:
            out.append(f"  - {p['what']}")
            out.append(f"    Licence: {p['license']}")
            if p.get("copyright"):
                for line in p["copyright"].splitlines():
                    out.append(f"    {line.strip()}")
            if p.get("note"):
                out.append(f"    {p['note']}")
            if p["texts"]:
                out.append(f"    Text: {', '.join(p['texts'])}")

    if qt_files:
        flags = " ".join(qt["configure"])
        out += ["", "", "Qt under the LGPL", "",
                f"{', '.join(qt_files)} are Qt {qt_version}, used under the GNU Lesser",
                "General Public License version 3 (licenses/Qt-LGPL-3.0-only.txt; it adds to the GNU",
                "General Public License version 3, licenses/Qt-GPL-3.0-only.txt). OrvaneDED.exe",
                "loads them from this folder at run time: you may replace them with your own",
                f"build of Qt {qt_version}, changed as you like.", "",
                f"They were built from the Debian source package {qt['package']} {qt['version']}",
                "(Qt's source as Debian ships it, with Debian's patches), unchanged. Its exact",
                "source is in Debian's archive:",
                f"  apt-get source {qt['package']}={qt['version']}",
                f"  https://snapshot.debian.org/package/{qt['package']}/{qt['version'].replace('+', '%2B')}/",
                "", "OrvaneDED's source carries the script that built them, tools/qt-for-windows.",
                "On Debian 12 it fetches that source package, builds it with mingw-w64 and",
                "installs it into ~/.cache/orvaneded/; it was configured with",
                f"  {flags}",
                "To replace the DLLs, copy bin/Qt6Core.dll, bin/Qt6Gui.dll, bin/Qt6Widgets.dll,",
                "plugins/platforms/qwindows.dll and plugins/styles/qwindowsvistastyle.dll of",
                "your build over the files of the same names here.",
                f"OrvaneDED's source: {project['website']}"]
    with open(os.path.join(folder, "THIRD-PARTY-NOTICES.txt"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
