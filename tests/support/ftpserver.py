#!/usr/bin/python3
"""A throw-away FTP server for the tests, on 127.0.0.1 only.

Usage: ftpserver.py --user NAME --home DIR [--read-only] [--timeout SECONDS] [--verbose]
The password is taken from the environment variable FTP_TEST_PASSWORD, so it
never shows in a process list. The server binds a free port and prints it as
the first line on stdout; it quits when stdin reaches its end (the test is
done or died) or after the time-out, so it never lingers.

Only binary (TYPE I) transfers are accepted.

Exit codes: 0 normal end, 2 bad arguments, 3 pyftpdlib is not installed.
"""
import argparse
import os
import sys
import threading
import time
import warnings

warnings.filterwarnings("ignore")  # pyftpdlib imports the deprecated asyncore/asynchat

try:
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer
except ImportError as e:
    sys.stderr.write("ftpserver.py: pyftpdlib is not installed (%s)\n" % e)
    sys.exit(3)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--user", required=True)
    ap.add_argument("--home", required=True)
    ap.add_argument("--timeout", type=float, default=600.0)
    ap.add_argument("--verbose", action="store_true")
    ap.add_argument("--read-only", action="store_true")
    args = ap.parse_args()
    password = os.environ.get("FTP_TEST_PASSWORD", "")

    import logging
    logging.basicConfig(level=logging.DEBUG if args.verbose else logging.ERROR,
                        stream=sys.stderr)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, password, args.home,
                        perm="elr" if args.read_only else "elradfmwMT")

    class Handler(FTPHandler):
        # Every upload of the station is binary. A client on Linux that
        # asked for ASCII would have its line ends turned to CR LF and back
        # by this server, which hides the mistake; refusing ASCII shows it.
        def ftp_TYPE(self, line):
            if line.upper().replace(" ", "") in ("A", "L7"):
                self.respond("504 Only binary transfers on this server.")
            else:
                FTPHandler.ftp_TYPE(self, line)

    Handler.authorizer = authorizer
    # Names are bytes to the station (Windows-1252): keep every byte as sent.
    Handler.unicode_errors = "surrogateescape"
    # Active mode: the client names its own data port, always on 127.0.0.1
    # here (the server listens on loopback only); unprivileged ports only.
    Handler.permit_foreign_addresses = False
    Handler.permit_privileged_ports = False
    Handler.banner = "test server ready."
    Handler.auth_failed_timeout = 0  # refused logins answer at once

    server = FTPServer(("127.0.0.1", 0), Handler)
    port = server.socket.getsockname()[1]
    sys.stdout.write("%d\n" % port)
    sys.stdout.flush()

    stop = threading.Event()

    def watch_stdin():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        except Exception:
            pass
        stop.set()

    threading.Thread(target=watch_stdin, daemon=True).start()
    deadline = time.monotonic() + args.timeout
    try:
        while not stop.is_set() and time.monotonic() < deadline:
            server.ioloop.loop(timeout=0.2, blocking=False)
    finally:
        server.close_all()


if __name__ == "__main__":
    main()
