#!/usr/bin/env python3
"""Builds the user manual: the Markdown files, in the order given, become one HTML page
(index.html) with a table of contents, and the images they show are copied beside it.
Uses Debian's python3-markdown.

Usage: build-manual.py OUTPUT_FOLDER FILE.md...

Fails (exit status 1) when a file names an image that is not there, so a screenshot
that was renamed or forgotten shows at build time, not in the reader's browser.
"""

import html
import os
import re
import shutil
import sys

import markdown

PAGE = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Calvora User Manual</title>
<style>
body {{ font-family: "DejaVu Sans", "Liberation Sans", sans-serif; margin: 0; color: #1d2733; line-height: 1.5; }}
nav {{ position: fixed; top: 0; left: 0; bottom: 0; width: 17em; overflow-y: auto; background: #2b5797;
       color: white; padding: 1em 0.8em; font-size: 0.9em; box-sizing: border-box; }}
nav a {{ color: white; text-decoration: none; }}
nav ul {{ list-style: none; padding-left: 0.8em; margin: 0.2em 0; }}
nav > div > ul {{ padding-left: 0; }}
main {{ margin-left: 17em; padding: 1em 2.5em 4em; max-width: 60em; }}
h1, h2, h3 {{ color: #1f4e8c; }}
h2 {{ border-bottom: 1px solid #c8d6ea; padding-bottom: 0.2em; margin-top: 2em; }}
img {{ max-width: 100%; border: 1px solid #c8d6ea; }}
table {{ border-collapse: collapse; margin: 0.8em 0; }}
th, td {{ border: 1px solid #c8d6ea; padding: 0.25em 0.6em; text-align: left; vertical-align: top; }}
th {{ background: #e8eef7; }}
code, pre {{ font-family: "DejaVu Sans Mono", monospace; font-size: 0.92em; background: #f2f5fa; }}
pre {{ padding: 0.6em; overflow-x: auto; }}
@media print {{ nav {{ display: none; }} main {{ margin-left: 0; }} }}
</style>
</head>
<body>
<nav><p><strong>Calvora User Manual</strong></p>{toc}</nav>
<main>
{body}
</main>
</body>
</html>
"""


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    out, sources = argv[1], argv[2:]
    text = ""
    for path in sources:
        with open(path, encoding="utf-8") as f:
            text += f.read().rstrip("\n") + "\n\n"

    source_folder = os.path.dirname(os.path.abspath(sources[0]))
    images = sorted(set(re.findall(r"!\[[^\]]*\]\(([^)\s]+)", text)))
    missing = [i for i in images if not os.path.isfile(os.path.join(source_folder, i))]
    if missing:
        sys.stderr.write("manual: missing images: %s\n" % ", ".join(missing))
        return 1

    md = markdown.Markdown(extensions=["toc", "tables", "attr_list", "fenced_code"],
                           extension_configs={"toc": {"toc_depth": "2-3"}})
    body = md.convert(text)
    os.makedirs(out, exist_ok=True)
    for image in images:
        target = os.path.join(out, image)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(source_folder, image), target)
    page = PAGE.format(toc=md.toc, body=body)
    tmp = os.path.join(out, "index.html.tmp")
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(tmp, os.path.join(out, "index.html"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
