#!/usr/bin/env python3
"""No class of the widget layer grows past 60 public member functions: a class that offers more
does several jobs and is split (the home page's operations, run summaries and row menu; the
settings' sections). Counts the public functions declared in each class of src/ui/**/*.h;
signals, constants and type aliases do not count."""
import glob
import re
import sys

LIMIT = 60


def class_bodies(text):
    for match in re.finditer(r'\n(class|struct)\s+(?:[A-Z_]+\s+)?(\w+)(\s+final)?\s*(:[^{;]*)?\{', text):
        depth, i = 1, match.end()
        while depth and i < len(text):
            depth += {'{': 1, '}': -1}.get(text[i], 0)
            i += 1
        yield match.group(1), match.group(2), text[match.end():i]


def public_functions(kind, body):
    flat, depth = [], 0
    for ch in body:
        if ch == '{':
            depth += 1
            if depth == 1:
                flat.append('{')
            continue
        if ch == '}':
            depth -= 1
            if depth == 0:
                flat.append(';')
            continue
        if depth == 0:
            flat.append(ch)
    access = 'public' if kind == 'struct' else 'private'
    count = 0
    for statement in ''.join(flat).split(';'):
        statement = statement.strip()
        while True:
            label = re.search(r'\b(public|private|protected|signals|Q_SIGNALS)\s*(slots)?\s*:(?!:)\s*(.*)$', statement, re.S)
            if not label:
                break
            access, statement = label.group(1), label.group(3).strip()
        if access != 'public' or '(' not in statement:
            continue
        if statement.startswith(('Q_', 'using', 'friend')) or '=' in statement.split('(')[0]:
            continue
        count += 1
    return count


def main(root):
    failed = False
    for path in sorted(glob.glob(root + '/src/ui/**/*.h', recursive=True)):
        text = re.sub(r'//[^\n]*', '', open(path, encoding='utf-8').read())
        for kind, name, body in class_bodies(text):
            count = public_functions(kind, body)
            if count > LIMIT:
                print(f'{path}: {name} has {count} public functions (at most {LIMIT})')
                failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else '.'))
