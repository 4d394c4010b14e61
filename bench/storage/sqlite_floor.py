#!/usr/bin/env python3
"""The stores against their floor, in one run: our bulk write of 100,000 channels and our parse and
store of a 100 MB guide, beside the sqlite3 shell writing the same rows into the same schema.

    bench/storage/sqlite_floor.py [build-dir]     (needs the sqlite3 shell and a build with benchmarks)

Each benchmark keeps the store it wrote (MIRELO_BENCH_KEEP_STORES). The shell then makes a fresh
file with that store's schema, configured as ours (WAL, synchronous NORMAL), attaches the kept store
and copies its rows in one transaction, by three routes:
  rows       the schema without its full-text tables and their triggers: the bare insert;
  bulk FTS   the whole schema, insert triggers of the full-text tables set aside while the rows go
             in, then each full-text table filled by one INSERT ... SELECT (what our writers do);
  trigger    the whole schema as it stands: every row indexed by its insert trigger.
Copying rows that are already encoded from an attached file is as cheap as SQLite writes them, so
each route is the floor of the same work. Prints each time (median of three) and our time over it.
"""
import json
import os
import re
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = sys.argv[1] if len(sys.argv) > 1 else 'build'
RUNS = 3


def ours(binary, name_filter, keep):
    env = dict(os.environ, MIRELO_BENCH_KEEP_STORES=keep, QT_QPA_PLATFORM='offscreen')
    out = subprocess.run([binary, '--benchmark_filter=' + name_filter, '--benchmark_format=json'],
                         env=env, check=True, capture_output=True, text=True).stdout
    runs = [b for b in json.loads(out)['benchmarks'] if b.get('run_type', 'iteration') == 'iteration']
    unit = {'ms': 1e-3, 'us': 1e-6, 'ns': 1e-9, 's': 1.0}[runs[0]['time_unit']]
    return statistics.median(b['real_time'] for b in runs) * unit


def shell(db, sql):
    done = subprocess.run(['sqlite3', '-bail', db], input=sql, text=True, capture_output=True)
    if done.returncode != 0:
        sys.exit('sqlite3 failed on %s: %s' % (db, done.stderr.strip()))


def schema_of(store):
    text = subprocess.run(['sqlite3', store, '.schema'], check=True, capture_output=True, text=True).stdout
    statements, current = [], ''
    for line in text.splitlines(keepends=True):
        current += line
        if sqlite3.complete_statement(current):
            # The shell notes a virtual table's columns in a comment after it.
            statements.append(re.sub(r'/\*.*?\*/', '', current, flags=re.S).strip().rstrip(';').strip())
            current = ''
    # SQLite's own tables and the full-text tables' shadow tables come with their owners.
    return [s for s in statements if 'sqlite_sequence' not in s and not s.startswith("CREATE TABLE IF NOT EXISTS '")]


def tables_in_order(statements):
    """The tables that hold rows, in the order they were made; the migrations' bookkeeping is no row."""
    names = []
    for s in statements:
        m = re.match(r'CREATE TABLE (?:IF NOT EXISTS )?"?(\w+)"?', s)
        if m and m.group(1) not in names and m.group(1) != 'schema_migrations':
            names.append(m.group(1))
    return names


def full_text_tables(statements):
    """(full-text table, content table, indexed columns) of each external-content FTS table."""
    found = []
    for s in statements:
        m = re.match(r'CREATE VIRTUAL TABLE "?(\w+)"? USING fts4\((.*)\)', s, re.S)
        if m:
            args = [a.strip() for a in m.group(2).split(',')]
            content = next(re.search(r'"?(\w+)"?\s*$', a).group(1) for a in args if a.startswith('content'))
            columns = [a.strip('"') for a in args if '=' not in a]
            found.append((m.group(1), content, columns))
    return found


def route_sql(statements, source, route):
    fts = full_text_tables(statements)
    triggers = [s for s in statements if s.startswith('CREATE TRIGGER')]
    kept = statements if route != 'rows' else [
        s for s in statements if not s.startswith('CREATE VIRTUAL TABLE') and s not in triggers]
    setup = 'PRAGMA journal_mode=WAL;\nPRAGMA synchronous=NORMAL;\n' + ';\n'.join(kept) + ';\n'
    setup += "ATTACH '%s' AS src;\n" % source
    copy = 'BEGIN IMMEDIATE;\n'
    insert_triggers = [t for t in triggers if re.search(r'AFTER INSERT', t)]
    if route == 'bulk':
        for t in insert_triggers:
            copy += 'DROP TRIGGER %s;\n' % re.match(r'CREATE TRIGGER ("?\w+"?)', t).group(1)
    for table in tables_in_order(statements):
        if any(table == f[0] for f in fts):
            continue
        copy += 'INSERT INTO main."%s" SELECT * FROM src."%s";\n' % (table, table)
    if route == 'bulk':
        for name, content, columns in fts:
            cols = ', '.join('"%s"' % c for c in columns)
            copy += 'INSERT INTO "%s"(docid, %s) SELECT rowid, %s FROM "%s";\n' % (name, cols, cols, content)
        copy += ';\n'.join(insert_triggers) + ';\n'
    copy += 'COMMIT;\n'
    return setup, copy


def floor(store, route, folder):
    statements = schema_of(store)
    times = []
    for run in range(RUNS):
        tag = os.path.splitext(os.path.basename(store))[0]
        db = os.path.join(folder, '%s-%s-%d.db' % (tag, route, run))
        setup, copy = route_sql(statements, store, route)
        start = time.perf_counter()
        shell(db, setup + copy)
        whole = time.perf_counter() - start
        start = time.perf_counter()
        shell(os.path.join(folder, 'setup-%s-%s-%d.db' % (tag, route, run)), setup)  # the same start without the rows
        times.append(whole - (time.perf_counter() - start))
    return statistics.median(times)


def report(title, mine, store, folder):
    print('%s: ours %.0f ms' % (title, mine * 1e3))
    for route, label in (('rows', 'rows'), ('bulk', 'bulk FTS'), ('trigger', 'trigger')):
        t = floor(store, route, folder)
        print('  shell %-9s %7.0f ms   ours / shell %.2f' % (label, t * 1e3, mine / t))


def main():
    with open('/proc/loadavg') as f:
        print('load', ' '.join(f.read().split()[:3]))
    with tempfile.TemporaryDirectory() as folder:
        keep = os.path.join(folder, 'playlist')
        mine = ours(os.path.join(BUILD, 'bench/storage/storage_bench'), 'StorePlaylistOf100kChannels', keep)
        report('100,000 channels', mine, os.path.join(keep, 'store0.store'), folder)
        keep = os.path.join(folder, 'guide')
        mine = ours(os.path.join(BUILD, 'bench/guide/guide_bench'), 'ParseAndStore/2000', keep)
        report('100 MB guide, parse and store', mine, os.path.join(keep, 'guide2000-0.store'), folder)
    with open('/proc/loadavg') as f:
        print('load', ' '.join(f.read().split()[:3]))


if __name__ == '__main__':
    main()
