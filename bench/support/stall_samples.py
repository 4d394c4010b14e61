#!/usr/bin/env python3
"""Which code the GUI thread ran during the long stretches a benchmark reported.

Run a widget benchmark with stretches printed and the process sampled on the same clock:

    MIRELO_BENCH_STALL_MS=12 xvfb-run -a dbus-run-session -- \
        perf record -k CLOCK_MONOTONIC -F 2000 --call-graph dwarf,16384 -o perf.data \
        build/bench/shell/shell_bench --benchmark_filter=ServicesToFirst 2> stalls.log
    perf script -i perf.data -F comm,pid,tid,time,ip,sym,dso > perf.txt
    bench/support/stall_samples.py perf.txt stalls.log [min_ms]

For each printed stretch of at least min_ms (the longest twelve), the main thread's samples inside
it, grouped by their innermost frame and the first four frames of our own code.
"""
import collections
import re
import sys

THIRD_PARTY = re.compile(r'kernel|libc\.so|libQt6|ld-linux|libstdc|\[unknown\]|libglib|libGL|libgallium|libX|libxcb|'
                         r'libfontconfig|libfreetype|libharfbuzz|libm\.so|libz|libbenchmark')


def stretches(log, min_ms):
    found = []
    for line in open(log):
        m = re.match(r'stall ([\d.]+) ms from ([\d.]+) to ([\d.]+)', line)
        if m and float(m[1]) >= min_ms and not any(abs(s[2] - float(m[3])) < 3e-4 for s in found):
            found.append((float(m[1]), float(m[2]), float(m[3])))
    return sorted(found, reverse=True)[:12]


def main_thread_samples(perf):
    sample = None
    for line in open(perf):
        if not line.strip():
            if sample and sample[0]:
                yield sample[1], sample[2]
            sample = None
        elif not line[0].isspace():
            m = re.match(r'\S+\s+(\d+)/(\d+)\s+([\d.]+):', line)
            sample = (m[1] == m[2], float(m[3]), []) if m else None
        elif sample:
            sample[2].append(line.strip().split(' ', 1)[-1])  # "symbol (library)"


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    min_ms = float(sys.argv[3]) if len(sys.argv) > 3 else 10
    samples = list(main_thread_samples(sys.argv[1]))
    for length, start, end in stretches(sys.argv[2], min_ms):
        inside = [frames for time, frames in samples if start <= time <= end]
        print(f'=== {length:.1f} ms, {len(inside)} samples')
        groups = collections.Counter()
        for frames in inside:
            ours = [f.split(' (')[0] for f in frames if not THIRD_PARTY.search(f)]
            innermost = frames[0].split(' (')[0][:60] if frames else '?'
            groups[(innermost, ' < '.join(f[:70] for f in ours[:4]))] += 1
        for (innermost, ours), count in groups.most_common(12):
            print(f'  {count:3d} {innermost} || {ours}')


if __name__ == '__main__':
    main()
