#!/usr/bin/env python3
"""The stores against their floor, in one run: our bulk write of 100,000 channels and our parse and
store of a 100 MB guide, beside the sqlite3 shell writing the same rows into the same schema.

    bench/storage/sqlite_floor.py [build-dir]     (needs the sqlite3 shell and a build with benchmarks)

Each benchmark keeps the store it wrote (MIRELO_BENCH_KEEP_STORES). The shell then makes a fresh
file with that store's schema, configured as ours (WAL, synchronous NORMAL, and the store's own
foreign keys, recursive triggers, temporary storage and writer cache), attaches the kept store and
copies its rows in one transaction, by three routes:
  rows       the schema without its full-text tables and their triggers: the bare insert;
  bulk FTS   the whole schema, insert triggers of the full-text tables set aside while the rows go
             in, then each full-text table filled by one INSERT ... SELECT (what our writers do);
  trigger    the whole schema as it stands: every row indexed by its insert trigger.
Each row is read in rowid order and inserted as a new row, as a writer of parsed records must. A
plain INSERT ... SELECT * between tables of one shape into an empty table takes SQLite's transfer
shortcut instead, copying the source's encoded records and index entries without building them:
the line "bulk FTS, page copy" shows that route, for comparison with earlier figures, but no writer
of new rows can take it. Copying rows that are already encoded from an attached file is otherwise
as cheap as SQLite writes them, so each route is the floor of the same work.
Ours and the shell's routes run in turn, three times, so that a change of the machine's load falls
on both; prints the median of each and our time over it.
"""
import json
import os
import re
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = sys.argv[1] if len(sys.argv) > 1 else 'build'
RUNS = 3


def ours(binary, name_filter, keep):
    # A fresh folder: a benchmark that found its store from the run before would write into it.
    shutil.rmtree(keep, ignore_errors=True)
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


def route_sql(statements, source, route, pragmas):
    fts = full_text_tables(statements)
    triggers = [s for s in statements if s.startswith('CREATE TRIGGER')]
    kept = statements if route != 'rows' else [
        s for s in statements if not s.startswith('CREATE VIRTUAL TABLE') and s not in triggers]
    setup = 'PRAGMA journal_mode=WAL;\nPRAGMA synchronous=NORMAL;\n' + ''.join('PRAGMA %s;\n' % p for p in pragmas)
    setup += ';\n'.join(kept) + ';\n'
    setup += "ATTACH '%s' AS src;\n" % source
    copy = 'BEGIN IMMEDIATE;\n'
    insert_triggers = [t for t in triggers if re.search(r'AFTER INSERT', t)]
    if route in ('bulk', 'copy'):
        for t in insert_triggers:
            copy += 'DROP TRIGGER %s;\n' % re.match(r'CREATE TRIGGER ("?\w+"?)', t).group(1)
    for table in tables_in_order(statements):
        if any(table == f[0] for f in fts):
            continue
        # ORDER BY keeps SQLite from taking its transfer shortcut (see above), except on the 'copy' route.
        order = '' if route == 'copy' else ' ORDER BY rowid'
        copy += 'INSERT INTO main."%s" SELECT * FROM src."%s"%s;\n' % (table, table, order)
    if route in ('bulk', 'copy'):
        for name, content, columns in fts:
            cols = ', '.join('"%s"' % c for c in columns)
            copy += 'INSERT INTO "%s"(docid, %s) SELECT rowid, %s FROM "%s";\n' % (name, cols, cols, content)
        copy += ';\n'.join(insert_triggers) + ';\n'
    copy += 'COMMIT;\n'
    return setup, copy


ROUTES = (('rows', 'rows'), ('bulk', 'bulk FTS'), ('trigger', 'trigger'), ('copy', 'bulk FTS, page copy'))


def shell_once(store, route, pragmas, folder, run):
    """One copy of the store's rows by `route`, net of making the same file without them."""
    tag = os.path.splitext(os.path.basename(store))[0]
    setup, copy = route_sql(schema_of(store), store, route, pragmas)
    start = time.perf_counter()
    shell(os.path.join(folder, '%s-%s-%d.db' % (tag, route, run)), setup + copy)
    whole = time.perf_counter() - start
    start = time.perf_counter()
    shell(os.path.join(folder, 'setup-%s-%s-%d.db' % (tag, route, run)), setup)
    return whole - (time.perf_counter() - start)


def compare(title, run_ours, store, pragmas, folder):
    mine, floors = [], {route: [] for route, _ in ROUTES}
    for run in range(RUNS):
        mine.append(run_ours())
        for route, _ in ROUTES:
            floors[route].append(shell_once(store, route, pragmas, folder, run))
    mine = statistics.median(mine)
    print('%s: ours %.0f ms' % (title, mine * 1e3))
    for route, label in ROUTES:
        t = statistics.median(floors[route])
        print('  shell %-19s %7.0f ms   ours / shell %.2f' % (label, t * 1e3, mine / t))


def main():
    with open('/proc/loadavg') as f:
        print('load', ' '.join(f.read().split()[:3]))
    with tempfile.TemporaryDirectory() as folder:
        # Each store's connection settings, as its Configuration sets them.
        playlist = ['foreign_keys=ON', 'recursive_triggers=ON', 'temp_store=MEMORY', 'cache_size=-65536']
        guide = ['foreign_keys=ON', 'recursive_triggers=ON', 'temp_store=MEMORY']
        keep = os.path.join(folder, 'playlist')
        binary = os.path.join(BUILD, 'bench/storage/storage_bench')
        compare('100,000 channels', lambda: ours(binary, 'StorePlaylistOf100kChannels', keep),
                os.path.join(keep, 'store0.store'), playlist, folder)
        keep = os.path.join(folder, 'guide')
        binary = os.path.join(BUILD, 'bench/guide/guide_bench')
        compare('100 MB guide, parse and store', lambda: ours(binary, 'ParseAndStore/2000', keep),
                os.path.join(keep, 'guide2000-0.store'), guide, folder)
    with open('/proc/loadavg') as f:
        print('load', ' '.join(f.read().split()[:3]))


if __name__ == '__main__':
    main()
