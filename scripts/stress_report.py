#!/usr/bin/env python3
"""stress_report.py RESULTS.xml FOLDER: every failed test of a ctest JUnit report, with its
output (the end of it) and the screenshots the test left in FOLDER."""
import glob
import os
import sys
import xml.etree.ElementTree as ET

KEEP = 120  # output lines shown per failure

def main():
    report, folder = sys.argv[1], sys.argv[2]
    if not os.path.exists(report):
        print(f"no report at {report}: see {os.path.join(folder, 'ctest.log')}")
        return 1
    failed = 0
    for case in ET.parse(report).getroot().iter('testcase'):
        if case.find('failure') is None and case.get('status') != 'fail':
            continue
        failed += 1
        name = case.get('name')
        print(f"\n---- FAILED: {name} ({case.get('time')} s)")
        out = case.findtext('system-out') or ''
        lines = out.splitlines()
        if len(lines) > KEEP:
            print(f"[... {len(lines) - KEEP} lines before ...]")
        print('\n'.join(lines[-KEEP:]))
        # gtest names Suite.Test, Suite.Test/Param; a picture's slashes became '_'.
        shots = sorted(glob.glob(os.path.join(folder, name.replace('/', '_') + '*.png')))
        print('screenshot: ' + (', '.join(shots) if shots else 'none'))
    print(f"\n{failed} failed test(s); the whole log: {os.path.join(folder, 'ctest.log')}")
    return 0

if __name__ == '__main__':
    sys.exit(main())
