#!/usr/bin/env python3
"""Names every function body in the given C++ sources that is longer than a
limit, so long functions are split into named steps while they are still
easy to split. The build's test run calls it over src/.

    scripts/function_lengths.py [--limit 150] [--list N] <folder or file> ...
    scripts/function_lengths.py --self-test

A function's length counts the lines from the one holding its opening brace
to the one holding its closing brace. Lambdas and local classes count with
the function that holds them. The reading is lexical, not a compiler's:
comments, strings and character literals are blanked first, then braces are
matched; a brace opens a function body when the text before it at namespace
or class level holds a parenthesis and is not an initialiser. --list N
prints the N longest instead of checking. Exits with 1 when a function is
over the limit."""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc")
SCOPE_KEYWORDS = re.compile(r"^\s*(?:template\s*<[^{]*>\s*)?(?:export\s+)?"
                            r"(namespace|class|struct|union|enum|extern\s*\"C\")\b")
# A macro called at namespace level without a semicolon (Q_LOGGING_CATEGORY)
# ends its statement at its line's end.
MACRO_LINE = re.compile(r"^\s*[A-Z_][A-Z0-9_]*\(.*\)\s*$", re.MULTILINE)
CONSTRUCTOR_INITIALISERS = re.compile(r"\)\s*(?:noexcept\s*)?:(?!:)")
RAW_STRING = re.compile(r'R"([^()\\\s]{0,16})\(')


def blanked(text):
    """The text with comments and literals replaced by spaces, newlines kept,
    so braces inside them are not matched and line numbers stay true."""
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
        elif c == "R" and RAW_STRING.match(text, i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            delimiter = RAW_STRING.match(text, i).group(1)
            end = text.find(")" + delimiter + '"', i)
            j = n if end < 0 else end + len(delimiter) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            # A quote between digits is a digit separator (1'000), not a literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "#" and (i == 0 or text[i - 1] == "\n"):
            # Preprocessor lines, continuations included.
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


def functions(text):
    """(name, first line, last line) of every function body at namespace or
    class level."""
    code = blanked(text)
    found = []
    # Each open scope: (kind, index of its opening brace, start of its header).
    scopes = []
    statement_start = 0
    i, n = 0, len(code)
    while i < n:
        c = code[i]
        if c == ";":
            statement_start = i + 1
        elif c == "{":
            header = code[statement_start:i]
            macro_ends = [m.end() for m in MACRO_LINE.finditer(header)]
            if macro_ends:
                statement_start += macro_ends[-1]
                header = code[statement_start:i]
            inside_scope = all(kind == "scope" for kind, _, _ in scopes)
            before = header.rstrip()
            if inside_scope and CONSTRUCTOR_INITIALISERS.search(header) and before and \
                    (before[-1].isalnum() or before[-1] in "_>"):
                # A member's braced initialiser: the body follows it.
                scopes.append(("initialiser", i, statement_start))
                i += 1
                continue
            if inside_scope and not SCOPE_KEYWORDS.match(header) and "(" in header \
                    and not re.search(r"=\s*$", header) and not re.search(r"\)\s*=", header.split("(")[0] + ")"):
                scopes.append(("function", i, statement_start))
            elif inside_scope and SCOPE_KEYWORDS.match(header) and not re.match(r"^\s*enum\b", header):
                scopes.append(("scope", i, statement_start))
            else:
                scopes.append(("block", i, statement_start))
            statement_start = i + 1
        elif c == "}":
            if scopes and scopes[-1][0] == "initialiser":
                scopes.pop()
                i += 1
                continue
            if scopes:
                kind, opened, header_start = scopes.pop()
                if kind == "function":
                    header = " ".join(code[header_start:opened].split())
                    name = header.split("(")[0].split()[-1] if header.split("(")[0].split() else header
                    first = code.count("\n", 0, opened) + 1
                    last = code.count("\n", 0, i) + 1
                    found.append((name, first, last))
            statement_start = i + 1
        i += 1
    return found


def sources(paths):
    for path in paths:
        if os.path.isfile(path):
            yield path
            continue
        for root, _, files in os.walk(path):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(root, name)


def self_test():
    """The reading over a source whose functions' lengths are known: braces in
    comments, strings, raw strings and character literals; lambdas; a class
    with an inline member; an initialiser list; an aggregate initialiser; a
    macro without semicolon."""
    body = "\n".join(["    call();"] * 148)
    source = (
        'Q_LOGGING_CATEGORY(log, "x", QtInfoMsg)\n'
        "namespace a {\n"
        "const int table[] = {1, 2};\n"
        "struct S { int f() const {\n return 1;\n } };\n"
        "Long::Long(int x) : x_{x}, y_(x) {\n"          # 1 + 148 + 1 + 1 lines
        + body + "\n"
        '    auto l = [] { return "}}"; }; char c = \'}\'; // }\n'
        "}\n"
        "int g() { /* { */ return R\"(})\"[0] + 1'000; }\n"
        "}\n")
    got = {name: last - first + 1 for name, first, last in functions(source)}
    want = {"f": 3, "Long::Long": 151, "g": 1}
    trimmed = {name: got[name] for name in want if name in got}
    if trimmed != want:
        print(f"self-test failed: want {want}, got {got}")
        return 1
    print("self-test passed")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("paths", nargs="+")
    parser.add_argument("--limit", type=int, default=150)
    parser.add_argument("--list", type=int, metavar="N")
    args = parser.parse_args()

    measured = []
    for path in sorted(sources(args.paths)):
        with open(path, encoding="utf-8", errors="replace") as source:
            text = source.read()
        for name, first, last in functions(text):
            measured.append((last - first + 1, path, first, name))

    if args.list:
        for length, path, first, name in sorted(measured, reverse=True)[: args.list]:
            print(f"{length:5d}  {path}:{first}  {name}")
        return 0

    too_long = sorted(entry for entry in measured if entry[0] > args.limit)
    for length, path, first, name in too_long:
        print(f"{path}:{first}: {name} has {length} lines (at most {args.limit})")
    print(f"{len(measured)} functions read, {len(too_long)} over {args.limit} lines")
    return 1 if too_long else 0


if __name__ == "__main__":
    sys.exit(main())
