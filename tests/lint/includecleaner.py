#!/usr/bin/env python3
# scripts/lint-clang over a small tree: an include the tool finds unused is reported only when the file compiles
# without it. A pointer converted to its base and a member called through a smart pointer name nothing of the
# header that makes them compile; a header that declares nothing the file uses is reported.
import json
import os
import subprocess
import sys
import tempfile

FILES = {
    'src/base.h': '#pragma once\nstruct Base\n{\n    virtual ~Base() = default;\n};\n',
    'src/derived.h': '#pragma once\n#include "base.h"\nstruct Derived : Base\n{\n    int size() const { return 1; }\n};\n',
    'src/maker.h': '#pragma once\n#include <memory>\nstruct Derived;\nDerived *make();\nstd::shared_ptr<Derived> share();\n',
    'src/unused.h': '#pragma once\nstruct Unused\n{\n};\n',
    'src/converts.cpp': '#include "base.h"\n#include "derived.h"\n#include "maker.h"\n\n'
                        'Base *base() { return make(); }\n',
    'src/calls.cpp': '#include "derived.h"\n#include "maker.h"\n\nint size() { return share()->size(); }\n',
    'src/stale.cpp': '#include "base.h"\n#include "unused.h"\n\nBase *none() { return nullptr; }\n',
}
EXPECTED = ['src/stale.cpp:2: "unused.h"']

with tempfile.TemporaryDirectory() as root:
    build, cache = os.path.join(root, 'build'), os.path.join(root, 'cache')
    os.makedirs(build)
    for path, text in FILES.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), 'w', encoding='utf-8') as out:
            out.write(text)
    sources = sorted(p for p in FILES if p.endswith('.cpp'))
    with open(os.path.join(build, 'compile_commands.json'), 'w', encoding='utf-8') as out:
        json.dump([{'directory': build, 'file': os.path.join(root, p),
                    'command': f'c++ -std=c++20 -I{root}/src -c {root}/{p} -o {p}.o'} for p in sources], out)
    env = dict(os.environ, KOVS_LINT_ROOT=root, KOVS_BUILD_DIR=build, KOVS_LINT_CACHE=cache)
    for run in ('read', 'kept'):
        result = subprocess.run([sys.executable, os.path.abspath(sys.argv[1])] + sources, capture_output=True, text=True,
                                env=env, cwd=root)
        listed = sorted(line for line in result.stderr.splitlines() if line.startswith('src/'))
        if result.returncode != 1 or listed != EXPECTED:
            print(f'{run}: exit {result.returncode}, listed:\n' + '\n'.join(listed) + '\nexpected:\n' +
                  '\n'.join(EXPECTED) + '\n' + result.stdout + result.stderr)
            sys.exit(1)
print('1 passed, 0 failed')
