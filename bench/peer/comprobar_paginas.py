#!/usr/bin/python3
"""Checks that a PDF file shows the words of recorded pages at their places.

    comprobar_paginas.py PAGINAS.json ARCHIVO.pdf

PAGINAS.json is what `ganancias-bench --grabar-paginas` wrote; the first
pages of ARCHIVO.pdf (the run's, from `ganancias-lote --pdf`, or the reference
script's) are read back with `pdftotext -bbox` (poppler-utils). Every word of
every recorded text must be on its page with the same spelling, its left edge
within TOLERANCE points of where the recorded text puts it (the text's origin
plus the advance of what precedes the word, measured with the same TrueType
font), and its baseline within TOLERANCE of the recorded one; and the page
must show no word the recording lacks. Exit status 0 when every page agrees, 1 with
the differences otherwise.
"""

import html
import json
import re
import subprocess
import sys

from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont

sys.path.insert(0, __file__.rsplit("/", 1)[0])
from certificados_reportlab import font_file  # noqa: E402  the same font files as the script

# Points, for the left edge and the baseline: the recording is rounded to a
# thousandth of a point and the PDF files write their coordinates to a few
# thousandths; a word moved by a tenth of a point is caught.
TOLERANCE = 0.05
# pdftotext puts a word's lower edge one descent of its font below the
# baseline; the PDF producers write the Liberation faces' descent as 0.210
# (ReportLab) to 0.212 (Qt) of the type size.
DESCENT = 0.211

WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>')
PAGE = re.compile(r'<page width="([\d.]+)" height="([\d.]+)">')


def pdf_pages(path, count):
    """[(width, height, [(x_min, y_min, x_max, y_max, text)])] of the first pages."""
    output = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", str(count), path, "-"],
                            capture_output=True, text=True, check=True).stdout
    pages = []
    for chunk in output.split("<page ")[1:]:
        size = PAGE.match("<page " + chunk)
        words = [(float(a), float(b), float(c), float(d), html.unescape(t)) for a, b, c, d, t in WORD.findall(chunk)]
        pages.append((float(size.group(1)), float(size.group(2)), words))
    return pages


def expected_words(page, fonts):
    """(text, left edge, baseline, size) of every word the recorded page draws."""
    words = []
    for text in page["texts"]:
        key = (text["family"], text["bold"], text["italic"])
        if key not in fonts:
            fonts[key] = "check-" + "-".join(map(str, key)).replace(" ", "")
            pdfmetrics.registerFont(TTFont(fonts[key], font_file(*key)))
        for match in re.finditer(r"\S+", text["text"]):
            left = text["x"] + pdfmetrics.stringWidth(text["text"][:match.start()], fonts[key], text["size"])
            words.append((match.group(), left, text["y"], text["size"]))
    return words


def compare(recording, pdf_path):
    pages = recording["pages"]
    shown = pdf_pages(pdf_path, len(pages))
    if len(shown) < len(pages):
        return [f"el PDF tiene {len(shown)} páginas; se grabaron {len(pages)}"]
    fonts = {}
    problems = []
    for number, (page, (width, height, words)) in enumerate(zip(pages, shown), start=1):
        where = f"página {number} ({page['side']} del empleado {page['code']})"
        if abs(width - recording["pageWidth"]) > 0.01 or abs(height - recording["pageHeight"]) > 0.01:
            problems.append(f"{where}: mide {width} × {height} pt")
        unmatched = list(words)
        for text, left, baseline, size in expected_words(page, fonts):
            found = next((w for w in unmatched if w[4] == text and abs(w[0] - left) <= TOLERANCE
                          and abs(w[3] - DESCENT * size - baseline) <= TOLERANCE), None)
            if found:
                unmatched.remove(found)
                continue
            near = min(unmatched, key=lambda w: abs(w[0] - left) + abs(w[3] - baseline), default=None)
            problems.append(f"{where}: falta «{text}» en x={left:.2f}, base={baseline:.2f}"
                            + (f" (lo más cercano: «{near[4]}» en x={near[0]:.2f}, {near[1]:.2f}–{near[3]:.2f})"
                               if near else ""))
        for word in unmatched:
            problems.append(f"{where}: sobra «{word[4]}» en x={word[0]:.2f}, {word[1]:.2f}–{word[3]:.2f}")
    return problems


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as source:
        recording = json.load(source)
    problems = compare(recording, sys.argv[2])
    if problems:
        print(f"{sys.argv[2]} no muestra lo grabado en {sys.argv[1]}:")
        print("\n".join("  " + p for p in problems[:40]))
        if len(problems) > 40:
            print(f"  ... y {len(problems) - 40} diferencias más")
        sys.exit(1)
    fonts = {}
    words = sum(len(expected_words(p, fonts)) for p in recording["pages"])
    print(f"{sys.argv[2]}: las {len(recording['pages'])} páginas muestran las {words} palabras grabadas en su lugar.")


if __name__ == "__main__":
    main()
