#!/usr/bin/env python3
"""Runs the browser tests: run_browser_tests.py BUILD_DIR SOURCE_DIR [unittest names...].
Exits 77 (skipped) when Chromium, ChromeDriver or Selenium is missing."""
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)


def _has(module, name):
    return hasattr(module, name.split('.')[0])


def main():
    build, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    missing = [p for p in ('/usr/bin/chromium', '/usr/bin/chromedriver') if not os.access(p, os.X_OK)]
    try:
        import selenium  # noqa: F401
    except ImportError:
        missing.append('python3-selenium')
    if missing:
        print('browser tests skipped: missing ' + ', '.join(missing) + ' (./run installs them)')
        return 77
    import test_configurator as T
    import test_terminal_pin
    T.BUILD, T.SOURCE = build, source
    T.OUT = os.path.join(source, 'out', 'configurator')
    os.makedirs(T.OUT, exist_ok=True)
    loader = unittest.TestLoader()
    names = sys.argv[3:]
    modules = [T, test_terminal_pin]
    if names:
        suite = unittest.TestSuite(loader.loadTestsFromName(n, m) for n in names for m in modules if _has(m, n))
    else:
        suite = unittest.TestSuite(loader.loadTestsFromModule(m) for m in modules)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == '__main__':
    sys.exit(main())
