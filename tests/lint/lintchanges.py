#!/usr/bin/env python3
# scripts/lint-changes over small repositories: the files the gate reads with clang are every file that
# changed since a base read before, over however many commits (every file where nothing was read before), and
# with no base to read against (a shallow clone without it, no main branch) it fails with a sentence instead of
# reading nothing.
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.abspath(sys.argv[1])


def git(cwd, *args):
    return subprocess.run(['git', '-c', 'user.name=t', '-c', 'user.email=t@t', '-c', 'init.defaultBranch=main',
                           '-c', 'protocol.file.allow=always'] + list(args), cwd=cwd, check=True,
                          capture_output=True, text=True).stdout.strip()


def commit(repo, files, message):
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(repo, path)) or repo, exist_ok=True)
        with open(os.path.join(repo, path), 'w', encoding='utf-8') as out:
            out.write(text)
    git(repo, 'add', '-A')
    git(repo, 'commit', '-q', '-m', message)
    return git(repo, 'rev-parse', 'HEAD')


def run(repo, cache, base=None, *args):
    env = {k: v for k, v in os.environ.items() if not k.startswith('KOVS_') and not k.startswith('GIT_')}
    env.update(KOVS_LINT_ROOT=repo, KOVS_LINT_CACHE=cache)
    if base is not None:
        env['KOVS_LINT_BASE'] = base
    return subprocess.run([SCRIPT] + list(args), env=env, capture_output=True, text=True)


with tempfile.TemporaryDirectory() as top:
    upstream = os.path.join(top, 'upstream')
    os.makedirs(upstream)
    git(upstream, 'init', '-q')
    landed = commit(upstream, {'src/a.cpp': 'a\n', 'src/b.h': 'b\n', 'README.md': 'r\n'}, 'first')
    # A push of several plain commits, the last touching no C++.
    commit(upstream, {'src/b.h': 'b2\n'}, 'b')
    commit(upstream, {'tests/c.cpp': 'c\n'}, 'c')
    commit(upstream, {'README.md': 'r2\n'}, 'readme')
    git(upstream, 'branch', 'feature', landed)
    git(upstream, 'checkout', '-q', 'feature')
    commit(upstream, {'src/a.cpp': 'a2\n'}, 'feature a')
    commit(upstream, {'src/d.h': 'd\n'}, 'feature d')
    git(upstream, 'checkout', '-q', 'main')
    url = 'file://' + upstream

    def clone(name, *options):
        path = os.path.join(top, name)
        git(top, 'clone', '-q', *options, url, path)
        return path

    def recorded(commit_id):
        def cache(name):
            path = os.path.join(top, name + '-cache')
            os.makedirs(path, exist_ok=True)
            if commit_id:
                with open(os.path.join(path, 'landed'), 'w', encoding='utf-8') as out:
                    out.write(commit_id + '\n')
            return path
        return cache

    def edited(repo):
        with open(os.path.join(repo, 'src/a.cpp'), 'w', encoding='utf-8') as out:
            out.write('edited\n')
        with open(os.path.join(repo, 'src/new.h'), 'w', encoding='utf-8') as out:
            out.write('new\n')
        return repo

    # name, the clone, what is recorded as read, KOVS_LINT_BASE, the files read (or None: it fails, saying so).
    cases = [
        ('CI: a push of several commits, since the last landed', lambda: clone('ci'), recorded(landed), 'landed',
         ['src/b.h', 'tests/c.cpp']),
        ('CI: a shallow clone without the last landed commit', lambda: clone('ci-shallow', '--depth', '1'),
         recorded(landed), 'landed', None),
        ('CI: nothing recorded as read, every file', lambda: clone('ci-new'), recorded(None), 'landed',
         ['src/a.cpp', 'src/b.h', 'tests/c.cpp']),
        ('a named base', lambda: clone('named'), recorded(None), landed, ['src/b.h', 'tests/c.cpp']),
        ('a named base the shallow clone lacks', lambda: clone('named-shallow', '--depth', '1'), recorded(None),
         landed, None),
        ('a branch of several commits', lambda: clone('branch', '--branch', 'feature'), recorded(None), None,
         ['src/a.cpp', 'src/d.h']),
        ('a shallow clone of a branch, without main', lambda: clone('branch-shallow', '--depth', '1', '--branch',
                                                                  'feature'), recorded(None), None, None),
        ('a fresh clone of main', lambda: clone('fresh'), recorded(None), None, []),
        ('a shallow fresh clone of main', lambda: clone('fresh-shallow', '--depth', '1'), recorded(None), None, []),
        ('files not yet committed', lambda: edited(clone('edited')), recorded(None), None, ['src/a.cpp', 'src/new.h']),
    ]
    failures = []
    for name, make, cache, base, expected in cases:
        repo = make()
        result = run(repo, cache(os.path.basename(repo)), base)
        listed = result.stdout.split()
        if expected is None:
            if result.returncode == 0 or 'no base' not in result.stderr:
                failures.append(f'{name}: expected a failure saying there is no base; exit {result.returncode}, '
                                f'read {listed}, said: {result.stderr.strip()}')
        elif result.returncode != 0 or listed != expected:
            failures.append(f'{name}: expected {expected}; exit {result.returncode}, read {listed}, said: '
                            f'{result.stderr.strip()}')

    # A passing reading in CI records HEAD: the next push is read from there.
    repo, cache = clone('ci-next'), recorded(landed)('ci-next')
    passed = run(repo, cache, 'landed', '--passed')
    commit(repo, {'src/a.cpp': 'a3\n'}, 'next')
    after = run(repo, cache, 'landed')
    if passed.returncode != 0 or after.returncode != 0 or after.stdout.split() != ['src/a.cpp']:
        failures.append(f'CI after a passing reading: expected [\'src/a.cpp\']; exit {after.returncode}, read '
                        f'{after.stdout.split()}, said: {passed.stderr.strip()} {after.stderr.strip()}')
    # A developer's reading records nothing.
    repo, cache = clone('dev-passed'), recorded(None)('dev-passed')
    run(repo, cache, None, '--passed')
    if os.path.exists(os.path.join(cache, 'landed')):
        failures.append('a developer\'s passing reading recorded a landed commit')

print('\n'.join(failures) or f'{len(cases) + 2} passed, 0 failed')
sys.exit(1 if failures else 0)
