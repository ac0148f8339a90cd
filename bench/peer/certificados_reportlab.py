#!/usr/bin/python3
"""The reference script of the benchmarks: the certificates as a user would
script them with ReportLab instead of running the program.

Reads the pages recorded by `ganancias-bench --grabar-paginas` (the words,
fonts, baselines, lines and filled rectangles of the front and back pages of
K employees, in points from the top-left corner) and draws N employees'
pages, front then back each, into one compressed PDF file, cycling through
the K recorded employees. The fonts are the Liberation TrueType files the
program embeds, found through fontconfig as the program finds them, and are
embedded as subsets.

Every page is drawn in full, text by text and line by line, as the program
draws its pages: no form object or page shared between pages.

    certificados_reportlab.py PAGINAS.json SALIDA.pdf [--empleados N]

Prints the seconds it took, from before reading the file to the written PDF.
"""

import argparse
import json
import os
import subprocess
import sys
import time

from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

LIBERATION_FOLDERS = (
    "/usr/share/fonts/truetype/liberation",
    "/usr/share/fonts/truetype/liberation2",
)


def font_file(family, bold, italic):
    """The TrueType file of a face: fontconfig first, as Qt finds it; the
    Liberation folders of Debian when fontconfig has no answer."""
    style = {(False, False): "Regular", (True, False): "Bold",
             (False, True): "Italic", (True, True): "Bold Italic"}[(bold, italic)]
    try:
        found = subprocess.run(["fc-match", "-f", "%{file}|%{family}", f"{family}:style={style}"],
                               capture_output=True, text=True, check=True).stdout
        path, _, families = found.partition("|")
        if path.lower().endswith(".ttf") and family in families.split(","):
            return path
    except (OSError, subprocess.CalledProcessError):
        pass
    name = family.replace(" ", "") + "-" + style.replace(" ", "") + ".ttf"
    for folder in LIBERATION_FOLDERS:
        path = os.path.join(folder, name)
        if os.path.exists(path):
            return path
    sys.exit(f"No se encuentra la fuente {family} {style} (fc-match ni {', '.join(LIBERATION_FOLDERS)}).")


def register_fonts(pages):
    """Registers every face the pages use; returns the ReportLab name of each
    (family, bold, italic)."""
    names = {}
    for page in pages:
        for text in page["texts"]:
            key = (text["family"], text["bold"], text["italic"])
            if key not in names:
                name = "{}-{}{}".format(key[0].replace(" ", ""), "B" if key[1] else "", "I" if key[2] else "R")
                pdfmetrics.registerFont(TTFont(name, font_file(*key)))
                names[key] = name
    return names


def draw_page(pdf, page, height, fonts):
    font = None
    for text in page["texts"]:
        face = (fonts[(text["family"], text["bold"], text["italic"])], text["size"])
        if face != font:
            pdf.setFont(*face)
            font = face
        baseline = height - text["y"]
        pdf.drawString(text["x"], baseline, text["text"])
        if text["underline"]:
            width = pdfmetrics.stringWidth(text["text"], face[0], face[1])
            pdf.setLineWidth(face[1] / 20)
            pdf.line(text["x"], baseline - face[1] / 10, text["x"] + width, baseline - face[1] / 10)
    for line in page["lines"]:
        pdf.setLineWidth(line["width"])
        pdf.line(line["x1"], height - line["y1"], line["x2"], height - line["y2"])
    for rectangle in page["rectangles"]:
        pdf.rect(rectangle["x"], height - rectangle["y"] - rectangle["height"],
                 rectangle["width"], rectangle["height"], stroke=0, fill=1)
    pdf.showPage()


def main():
    parser = argparse.ArgumentParser(description="Dibuja con ReportLab las páginas grabadas de los certificados.")
    parser.add_argument("paginas", help="JSON de ganancias-bench --grabar-paginas")
    parser.add_argument("salida", help="PDF que se escribe")
    parser.add_argument("--empleados", type=int, default=0,
                        help="empleados (anverso y reverso cada uno); por omisión los grabados")
    arguments = parser.parse_args()

    start = time.perf_counter()
    with open(arguments.paginas, encoding="utf-8") as source:
        recording = json.load(source)
    pages = recording["pages"]
    # Front and back of each recorded employee, in order.
    employees = [pages[i:i + 2] for i in range(0, len(pages) - 1, 2)]
    if not employees:
        sys.exit("El archivo no tiene páginas.")
    count = arguments.empleados or len(employees)
    width, height = recording["pageWidth"], recording["pageHeight"]
    fonts = register_fonts(pages)

    # The canvas starts in a face of the pages, so that the file names no
    # font it does not embed.
    first = pages[0]["texts"][0] if pages[0]["texts"] else None
    initial = {"initialFontName": fonts[(first["family"], first["bold"], first["italic"])],
               "initialFontSize": first["size"]} if first else {}
    pdf = canvas.Canvas(arguments.salida, pagesize=(width, height), pageCompression=1, **initial)
    pdf.setTitle("Formulario 649")
    # The program's pen: square caps and mitred joins, black.
    for employee in range(count):
        for page in employees[employee % len(employees)]:
            pdf.setLineCap(2)
            pdf.setLineJoin(0)
            draw_page(pdf, page, height, fonts)
    pdf.save()
    elapsed = time.perf_counter() - start
    print(f"{count} empleados, {2 * count} páginas en {elapsed:.3f} s")


if __name__ == "__main__":
    main()
