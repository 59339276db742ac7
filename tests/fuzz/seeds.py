#!/usr/bin/env python3
"""Seeds for the fuzz targets from the tests' own fixtures: the documents,
printer descriptions, terminal byte strings and DOS names the tests use,
written one file each into OUT/TARGET/.  Usage: seeds.py OUT"""
import ast
import hashlib
import os
import re
import sys

tests = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
out = sys.argv[1]

literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
joined = re.compile(r'"(?:[^"\\\n]|\\.)*"(?:\s*"(?:[^"\\\n]|\\.)*")*')


def stored(ch):
    """A character of the tests' UTF-8 source as the byte the files hold (CP866)."""
    if ord(ch) < 0x80:
        return ch
    return "\\x%02x" % ch.encode("cp866", errors="replace")[0]


def c_string(text):
    """The bytes of adjacent C string literals (text as matched by `joined`)."""
    data = b""
    for part in literal.findall(text):
        # C hex escapes run over every hex digit; the tests split literals for that.
        part = "".join(stored(c) for c in part.replace("\\'", "'"))
        data += ast.literal_eval('b"' + part + '"') if part else b""
    return data


def read(*parts):
    with open(os.path.join(tests, *parts), encoding="utf-8") as f:
        return f.read()


def files(area):
    folder = os.path.join(tests, area)
    return [read(area, n) for n in sorted(os.listdir(folder)) if n.endswith((".cpp", ".h"))]


def c_int(token):
    token = token.strip()
    if len(token) == 3 and token[0] == "'" and token[2] == "'":
        return ord(token[1])
    return int(token, 0) & 0xFF


def byte_lists(source):
    """bytes({36, 0, 12, ...}) lists, comments dropped."""
    found = []
    for m in re.finditer(r"bytes\(\{(.*?)\}\)", source, re.S):
        body = re.sub(r"//[^\n]*", "", m.group(1))
        try:
            found.append(bytes(c_int(t) for t in body.split(",") if t.strip()))
        except ValueError:
            pass
    return found


def documents_of_print_tests():
    docs = []
    for source in files("print"):
        for m in re.finditer(r"doc\(\{(.*?)\}\)", source, re.S):
            lines = [c_string(s) for s in joined.findall(m.group(1))]
            docs.append(b"".join(l + b"\r\n" for l in lines) + b"\x1a")
    return docs


def documents_of_editor_tests():
    docs = []
    for source in files("edit"):
        for s in joined.findall(source):
            data = c_string(s)
            if b"\r\n" in data:
                docs.append(data)
    return docs


seeds = {name: [] for name in ("printer_description", "format_commands", "document_reader", "document_header",
                               "editor_session", "print_session", "key_decode", "dos_names")}

descriptions = [d for source in files("print") for d in byte_lists(source) if len(d) >= 5]
seeds["printer_description"] = descriptions

print_docs = documents_of_print_tests()
# Format lines without their dot, as the format-command target reads them.
for d in print_docs:
    lines = d.rstrip(b"\x1a").split(b"\r\n")
    seeds["format_commands"].append(b"\n".join(l[1:] if l[:1] == b"." and l[1:3].isdigit() else l for l in lines))

edit_docs = documents_of_editor_tests()
seeds["document_reader"] = edit_docs + print_docs
seeds["document_header"] = [d for d in edit_docs + print_docs if d.startswith(b".01")]

# Editor sessions: mode 0, a few keys (typing, F2 to the end), a document.
for d in edit_docs:
    keys = b"abc\x13\x10\x0b\x15"  # typing, Enter, Down, PgUp, Del
    seeds["editor_session"].append(b"\x00" + bytes([len(keys)]) + keys + d)

# Print sessions: block handed over, F1 then Down and Enter (terminal), F7.
for i, d in enumerate(print_docs):
    keys = b"\x00\x0b\x12\x06"
    desc = descriptions[i % len(descriptions)] if descriptions and i % 2 else b""
    flags = 1 | (2 if desc else 0)
    head = bytes([flags, len(keys)]) + keys
    if desc:
        head += bytes([len(desc) & 0xFF, len(desc) >> 8]) + desc
    seeds["print_session"].append(head + d)

# Terminal byte strings of the key decoder's tables: default settings, nothing learned.
for s in joined.findall(read("lib", "key_decode_test.cpp")):
    data = c_string(s)
    if data:
        seeds["key_decode"].append(b"\x00\x00" + data)

# DOS names of the name tests, each with plain look-ups and with creating.
for source in (read("lib", "dos_names_test.cpp"), read("lib", "dos_files_test.cpp")):
    for s in joined.findall(source):
        name = c_string(s)
        if 0 < len(name) < 80 and re.search(rb"[\\:.]", name) and b"\n" not in name:
            seeds["dos_names"].append(b"\x00" + name)
            seeds["dos_names"].append(b"\x41" + name + b"\nSUB\\..\\UP\\..")

for target, items in seeds.items():
    folder = os.path.join(out, target)
    os.makedirs(folder, exist_ok=True)
    for data in items:
        with open(os.path.join(folder, hashlib.sha1(data).hexdigest()[:16]), "wb") as f:
            f.write(data)
    print(f"{target}: {len(items)} seeds")
