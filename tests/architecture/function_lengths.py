#!/usr/bin/env python3
"""Reports every function definition longer than a limit (60 lines by default).

A function is measured from the first line of its signature to its closing
brace. Initialisers at namespace or class scope (`const Row kRows[] = {...}`)
are data, not functions, and are not measured; a function that is itself a
data table (its body one long list of literal rows) is exempted by a comment
line `// data table` right above its signature.

Usage: function_lengths.py [--limit N] [--root DIR] DIR_OR_FILE...
Paths are reported relative to DIR (the current folder by default).
Exit status 1 when a function is over the limit, 0 otherwise.
"""

import os
import re
import sys

CONTROL_KEYWORDS = {"if", "for", "while", "switch", "catch", "do", "else", "try"}


def strip_code(text):
    """Blanks comments, string and character literals, keeping every newline,
    so that braces inside them do not count and line numbers stay."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]{0,16})\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ")" + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2 : j]))
            i = j
        elif c in "\"'":
            # A digit separator (1'000'000) is not a character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * max(0, j - i - 2) + c)
            i = j
        elif c == "#" and (i == 0 or text[i - 1] == "\n" or text[: i].rstrip(" \t").endswith("\n")):
            # A preprocessor line (with its continuations) holds no definition.
            j = i
            while True:
                k = text.find("\n", j)
                if k < 0:
                    k = n
                    break
                if text[k - 1] != "\\":
                    break
                j = k + 1
            out.append(re.sub(r"[^\n]", " ", text[i:k]))
            i = k
        else:
            out.append(c)
            i += 1
    return "".join(out)


def top_level(text):
    """The text with everything inside parentheses, brackets and angle-free
    nesting removed, to look at a header's outer shape."""
    depth, out = 0, []
    for c in text:
        if c in "([":
            depth += 1
            if depth == 1:
                out.append(c)
        elif c in ")]":
            depth -= 1
            if depth == 0:
                out.append(c)
        elif depth == 0:
            out.append(c)
    return "".join(out)


def classify(header):
    """What a brace at declaration scope opens, from the text before it."""
    h = header.strip()
    outer = top_level(h)
    words = re.findall(r"[A-Za-z_]\w*", outer)
    if not h:
        return "block"
    if re.search(r"\bnamespace\b", outer) or re.match(r'extern\s*""', h):
        return "scope"
    if re.search(r"\benum\b", outer):
        return "block"
    if re.search(r"(^|[^=!<>])=($|[^=])", outer) or outer.endswith(",") or outer.endswith("return"):
        return "block"
    if re.search(r"\b(class|struct|union)\b", outer) and "(" not in outer.split("{")[0].split(":")[0]:
        return "scope"
    if words and words[-1] in CONTROL_KEYWORDS:
        return "block"
    if ")" in outer:
        # A constructor's member initialised with braces: `: member{value}`.
        m = re.search(r"\)[^()]*?:\s*(.*)$", outer, re.S)
        if m and re.search(r"[\w>]\s*$", outer) and not re.search(r"\)\s*(const|noexcept|override|final|mutable)?\s*$", outer):
            tail = m.group(1)
            if tail and not re.search(r"->", outer[outer.rfind(")") :]):
                return "initialiser"
        return "function"
    return "block"


def functions_in(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        original = f.read()
    code = strip_code(original)
    lines = original.split("\n")
    results = []
    scope_stack = []  # kinds of the open braces
    header_start = 0
    header_chars = []
    i, n = 0, len(code)
    line = 1
    header_line = None
    function_start = None  # (line, name) of the function whose body is open
    function_depth = None
    while i < n:
        c = code[i]
        at_declaration_scope = function_depth is None and all(k == "scope" for k in scope_stack)
        if c == "\n":
            line += 1
            if at_declaration_scope:
                header_chars.append(c)
        elif c == "{":
            if at_declaration_scope:
                header = "".join(header_chars)
                kind = classify(header)
                if kind == "function":
                    first = header_line if header_line is not None else line
                    name_match = re.findall(r"([~\w:]+(?:<[^<>]*>)?)\s*\(", top_level(header.strip()) or header)
                    name = name_match[0] if name_match else "?"
                    function_start = (first, name)
                    function_depth = len(scope_stack)
                    scope_stack.append("function")
                elif kind == "initialiser":
                    scope_stack.append("initialiser")
                else:
                    scope_stack.append(kind)
                if kind != "initialiser":
                    header_chars = []
                    header_line = None
            else:
                scope_stack.append("block")
        elif c == "}":
            kind = scope_stack.pop() if scope_stack else "block"
            if kind == "function" and function_depth == len(scope_stack):
                first, name = function_start
                exempt = False
                k = first - 2
                while k >= 0 and lines[k].strip().startswith("//"):
                    if re.search(r"//\s*data table\b", lines[k]):
                        exempt = True
                    k -= 1
                results.append((name, first, line, exempt))
                function_depth = None
                function_start = None
                header_chars = []
                header_line = None
            elif kind == "initialiser":
                pass
            elif all(k == "scope" for k in scope_stack):
                header_chars = []
                header_line = None
        elif c == ";" and at_declaration_scope:
            header_chars = []
            header_line = None
        elif at_declaration_scope:
            if header_line is None and not c.isspace():
                # `public:` and the like start no header.
                header_line = line
            header_chars.append(c)
            if c == ":" and re.search(r"\b(public|private|protected|signals|slots)\s*:$", "".join(header_chars).strip()):
                header_chars = []
                header_line = None
        i += 1
    return results


def sources(arguments):
    for argument in arguments:
        if os.path.isfile(argument):
            yield argument
            continue
        for root, _dirs, files in os.walk(argument):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(root, name)


def main(argv):
    arguments = argv[1:]
    limit, base = 60, os.getcwd()
    while arguments and arguments[0].startswith("--"):
        option, value = arguments[0], arguments[1]
        arguments = arguments[2:]
        if option == "--limit":
            limit = int(value)
        elif option == "--root":
            base = value
        else:
            print(f"Opción desconocida: {option}")
            return 2
    failures = []
    for path in sources(arguments):
        relative = os.path.relpath(os.path.abspath(path), base)
        for name, first, last, exempt in functions_in(path):
            length = last - first + 1
            if length > limit and not exempt:
                failures.append(f"{relative}:{first}: {name} tiene {length} líneas (el límite es {limit})")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
