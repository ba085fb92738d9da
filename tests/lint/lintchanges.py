#!/usr/bin/env python3
# scripts/lint-changes over small repositories: the files the gate reads with clang are every file that
# changed since a base read before, over however many commits (every file where nothing was read before), and
# with no base to read against (a shallow clone without it, no main branch) it fails with a sentence instead of
# reading nothing. The base the repository holds (.ci/lint-base, as the gate reads it) leaves no file of the
# push unread, and one that is missing, empty or cannot be where the push started fails with a sentence; a
# developer's run writes it.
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
    # A commit beside main's history, which the clones have through a tag.
    sideways = commit(upstream, {'src/side.cpp': 's\n'}, 'sideways')
    git(upstream, 'tag', 'sideways')
    git(upstream, 'reset', '-q', '--hard', landed)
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
        ('a named base not in HEAD\'s history', lambda: clone('named-aside'), recorded(None), sideways, None),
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

    # The base the repository holds, as the gate reads it. Two pushes landed: the first set the base to where it
    # started (s1) and went on (src/e.cpp); the second changes src/a.cpp and src/b.h, then sets the base as
    # each case says, and lands after one more commit.
    held = os.path.join(top, 'held')
    os.makedirs(held)
    git(held, 'init', '-q')
    first = commit(held, {'src/a.cpp': 'a\n', 'src/b.h': 'b\n', 'tests/c.cpp': 'c\n'}, 'first landing')
    setter = commit(held, {'.ci/lint-base': first + '\n', 'README.md': 'r\n'}, 'the first push sets its base')
    last = commit(held, {'src/e.cpp': 'e\n'}, 'the first push goes on')
    pushed = os.path.join(top, 'pushed')
    git(top, 'clone', '-q', 'file://' + held, pushed)
    early = commit(pushed, {'src/a.cpp': 'a2\n'}, 'the second push: a')
    commit(pushed, {'src/b.h': 'b2\n'}, 'the second push: b')
    git(pushed, 'tag', 'work')
    # As the gate's clone: no remote, only main.
    git(pushed, 'remote', 'remove', 'origin')
    aside = git(pushed, 'commit-tree', '-p', first, '-m', 'aside', git(pushed, 'rev-parse', first + '^{tree}'))
    git(pushed, 'tag', 'aside', aside)

    def push(name, base, after=None, committed=True):
        """The landings with the second push, its base set to `base` (None: the file deleted)."""
        path = os.path.join(top, name)
        git(pushed, 'worktree', 'add', '-q', '--detach', path, 'work')
        target = os.path.join(path, '.ci/lint-base')
        if base is None:
            git(path, 'rm', '-q', '.ci/lint-base')
            git(path, 'commit', '-q', '-m', 'base deleted')
        else:
            with open(target, 'w', encoding='utf-8') as out:
                out.write(base)
            if committed:
                git(path, 'commit', '-q', '-am', 'the second push sets its base')
        if after:
            after(path)
        elif committed:
            commit(path, {'README.md': 'r2\n'}, 'the second push goes on')
        return path

    def merged_later(path):
        # The base names a commit of a branch that the push merges after setting it.
        git(path, 'merge', '-q', '--no-ff', '-m', 'merge', 'later')

    def with_later_branch(name):
        path = os.path.join(top, name)
        git(pushed, 'worktree', 'add', '-q', '--detach', path, 'work')
        git(path, 'checkout', '-q', '-b', 'later')
        later = commit(path, {'src/later.cpp': 'l\n'}, 'later')
        git(path, 'checkout', '-q', '--detach', 'work')
        with open(os.path.join(path, '.ci/lint-base'), 'w', encoding='utf-8') as out:
            out.write(later + '\n')
        git(path, 'commit', '-q', '-am', 'the second push sets its base to a later commit')
        merged_later(path)
        return path

    def first_base(name):
        # The base set for the first time: nothing was set before it.
        path = os.path.join(top, name)
        git(pushed, 'worktree', 'add', '-q', '--detach', path, 'work')
        git(path, 'rm', '-q', '.ci/lint-base')
        git(path, 'commit', '-q', '-m', 'no base yet')
        base_commit = git(path, 'rev-parse', 'HEAD')
        commit(path, {'src/f.cpp': 'f\n'}, 'more')
        commit(path, {'.ci/lint-base': base_commit + '\n'}, 'the base set for the first time')
        return path

    every = ['src/a.cpp', 'src/b.h', 'src/e.cpp']
    # name, the clone, the files read, or the words of the sentence it fails with.
    held_cases = [
        ('the base names the last landing', lambda: push('held-right', last + '\n'), every),
        ('the base names a later commit of the push', lambda: push('held-late', early + '\n'), every),
        ('the base set and not yet committed', lambda: push('held-uncommitted', last + '\n', committed=False),
         every),
        ('the base set for the first time', lambda: first_base('held-first'), ['src/f.cpp']),
        ('an emptied base', lambda: push('held-empty', ''), '.ci/lint-base is empty'),
        ('a base of white space', lambda: push('held-blank', ' \n'), '.ci/lint-base is empty'),
        ('a missing base', lambda: push('held-missing', None), '.ci/lint-base is missing'),
        ('a base that is no commit', lambda: push('held-nothing', 'f' * 40 + '\n'), 'which is no commit'),
        ('a base not in HEAD\'s history', lambda: push('held-aside', aside + '\n'), 'not in HEAD\'s history'),
        ('a base after the commit that set it', lambda: with_later_branch('held-later'),
         'does not come after it'),
    ]
    for name, make, expected in held_cases:
        result = run(make(), os.path.join(top, 'held-cache'), 'repository')
        listed = result.stdout.split()
        if isinstance(expected, str):
            if result.returncode == 0 or 'no base' not in result.stderr or expected not in result.stderr:
                failures.append(f'{name}: expected a failure saying "{expected}"; exit {result.returncode}, read '
                                f'{listed}, said: {result.stderr.strip()}')
        elif result.returncode != 0 or listed != expected:
            failures.append(f'{name}: expected {expected}; exit {result.returncode}, read {listed}, said: '
                            f'{result.stderr.strip()}')

    # A developer's run writes where main started in the clone, once the work has commits of its own, and moves
    # the base only forward.
    def base_of(path):
        with open(os.path.join(path, '.ci/lint-base'), encoding='utf-8') as text:
            return text.read().strip()

    def work(name, base=None):
        path = os.path.join(top, name)
        git(top, 'clone', '-q', 'file://' + held, path)
        commit(path, {'src/a.cpp': 'mine\n'}, 'work')
        if base:
            commit(path, {'.ci/lint-base': base + '\n'}, 'a base set by hand')
        return path

    fresh = os.path.join(top, 'set-fresh')
    git(top, 'clone', '-q', 'file://' + held, fresh)
    by_hand = work('set-later')
    later = git(by_hand, 'rev-parse', 'HEAD')
    commit(by_hand, {'.ci/lint-base': later + '\n'}, 'a base set by hand to a later commit')
    # name, the clone, the base it holds after.
    set_cases = [
        ('a developer\'s work sets the base to where main started', work('set-work'), last),
        ('a fresh clone with no work of its own sets nothing', fresh, first),
        ('a base set by hand to a later commit stays', by_hand, later),
    ]
    for name, path, expected in set_cases:
        result = run(path, os.path.join(top, 'set-cache'), None, '--set-base')
        if result.returncode != 0 or base_of(path) != expected:
            failures.append(f'{name}: expected the base {expected}; exit {result.returncode}, the base '
                            f'{base_of(path)}, said: {result.stderr.strip()}')

print('\n'.join(failures) or f'{len(cases) + 2 + len(held_cases) + len(set_cases)} passed, 0 failed')
sys.exit(1 if failures else 0)
