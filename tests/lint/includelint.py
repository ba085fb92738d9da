#!/usr/bin/env python3
# scripts/lint-includes over a small tree: an include is kept for a type, function, namespace or macro the file
# names, for a member it calls, or for what its own header names; an include for nothing named, or for a header
# that only forward-declares the type, is listed.
import os
import subprocess
import sys
import tempfile

FILES = {
    'src/kovkit/a/widget.h': '#pragma once\nnamespace kov {\nclass Widget\n{\npublic:\n    void paint();\n};\n'
                             'enum class Mode { plain };\n}\n',
    'src/kovkit/a/helpers.h': '#pragma once\nnamespace kov::Helpers {\nint twice(int value);\n}\n'
                              '#define KOVS_TWICE(x) (2 * (x))\n',
    'src/kovkit/a/forward.h': '#pragma once\nnamespace kov {\nclass Widget;\n}\n',
    'src/kovappui/x/names.cpp': '#include "a/widget.h"\nvoid f(kov::Widget *w);\n',
    'src/kovappui/x/calls.cpp': '#include "a/widget.h"\nvoid f(auto *w) { w->paint(); }\n',
    'src/kovappui/x/space.cpp': '#include "a/helpers.h"\nint f() { return kov::Helpers::twice(1); }\n',
    'src/kovappui/x/macro.cpp': '#include "a/helpers.h"\nint f() { return KOVS_TWICE(1); }\n',
    'src/kovappui/x/screen.h': '#pragma once\nnamespace kov { class Widget; }\nstruct Screen { kov::Widget *w; };\n',
    'src/kovappui/x/screen.cpp': '#include "screen.h"\n#include "a/widget.h"\nvoid g(Screen &s) { delete s.w; }\n',
    'src/kovappui/x/stale.cpp': '#include "a/widget.h"\n#include "a/helpers.h"\n// Helpers::twice is gone\n'
                                'kov::Mode m;\n',
    'src/kovappui/x/forward.cpp': '#include "a/forward.h"\nkov::Widget *w;\n',
}
EXPECTED = [
    'src/kovappui/x/forward.cpp: "a/forward.h" declares nothing the file names',
    'src/kovappui/x/stale.cpp: "a/helpers.h" declares nothing the file names',
]

with tempfile.TemporaryDirectory() as root:
    for path, text in FILES.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), 'w', encoding='utf-8') as out:
            out.write(text)
    checked = sorted(p for p in FILES if p.startswith('src/kovappui'))
    result = subprocess.run([sys.executable, sys.argv[1]] + checked, capture_output=True, text=True,
                            env=dict(os.environ, KOVS_LINT_ROOT=root))
    listed = sorted(line for line in result.stderr.splitlines() if line.startswith('src/'))
    if result.returncode != 1 or listed != EXPECTED:
        print(f'exit {result.returncode}, listed:\n' + '\n'.join(listed) + '\nexpected:\n' + '\n'.join(EXPECTED))
        sys.exit(1)
    clean = subprocess.run([sys.executable, sys.argv[1], 'src/kovappui/x/names.cpp'], capture_output=True, text=True,
                           env=dict(os.environ, KOVS_LINT_ROOT=root))
    if clean.returncode != 0:
        print('a clean file was refused:\n' + clean.stderr)
        sys.exit(1)
print('1 passed, 0 failed')
