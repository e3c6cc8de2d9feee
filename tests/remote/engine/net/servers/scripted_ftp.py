#!/usr/bin/env python3
"""A small FTP server with scripted faults for the remote engine's tests.

Usage: scripted_ftp.py MODE FOLDER [LISTING_FILE]
It binds 127.0.0.1 on a port of the system's choosing and prints "PORT n" once it listens.
Modes:
  listing   serve LISTING_FILE's bytes for LIST, MLSD and NLST; RETR of any name sends
            FOLDER/content if it exists, else "data\n"
  full452, full552  a full disk: STOR takes 64 KB, closes the data connection and replies
            452 or 552
  garbage   a banner of random bytes without a reply code
  nobanner  accept and say nothing
  reply500  answer every command with 500
  stall     RETR sends half its data, then stalls with the connection open
  drop      RETR sends half its data, then closes both connections
  longreply a reply line of 1 MB after the banner
  holdstor  listing's LIST and RETR; STOR keeps the bytes in FOLDER/stored/NAME, holding
            after the first block until FOLDER/release exists; RNFR/RNTO rename there,
            DELE removes
  holdlist  listing's, but LIST, MLSD and NLST send nothing until FOLDER/release exists
  holdretr  listing's, but RETR sends nothing until FOLDER/release exists
MDTM gives a time for a name in LISTING_FILE or stored, and 550 for any other, as a server
does. Each connection is served by its own thread; the process ends when its parent kills it.
"""
import os
import random
import socket
import sys
import threading
import time

MODE = sys.argv[1]
FOLDER = sys.argv[2]
LISTING = open(sys.argv[3], 'rb').read() if len(sys.argv) > 3 else b''
BIG = 4 * 1024 * 1024


def stored(name):
    folder = os.path.join(FOLDER, 'stored')
    os.makedirs(folder, exist_ok=True)
    return os.path.join(folder, os.path.basename(name))


def wait_for_release():
    release = os.path.join(FOLDER, 'release')
    for _ in range(2400):
        if os.path.exists(release):
            return
        time.sleep(0.05)


def content():
    path = os.path.join(FOLDER, 'content')
    if os.path.exists(path):
        return open(path, 'rb').read()
    return b'data\n'


class Session:
    def __init__(self, conn):
        self.conn = conn
        self.file = conn.makefile('rb')
        self.pasv = None
        self.renaming = ''

    def send(self, text):
        self.conn.sendall(text.encode('latin-1') + b'\r\n')

    def data_conn(self):
        if self.pasv is None:
            return None
        self.pasv.settimeout(10)
        try:
            c, _ = self.pasv.accept()
        except OSError:
            return None
        self.pasv.close()
        self.pasv = None
        return c

    def run(self):
        if MODE == 'nobanner':
            time.sleep(120)
            return
        if MODE == 'garbage':
            self.conn.sendall(bytes(random.getrandbits(8) for _ in range(2000)) + b'\r\n')
            time.sleep(120)
            return
        self.send('220 scripted')
        if MODE == 'longreply':
            self.conn.sendall(b'220-' + b'x' * (1024 * 1024) + b'\r\n220 ok\r\n')
        while True:
            line = self.file.readline(1 << 20)
            if not line:
                return
            line = line.rstrip(b'\r\n').decode('latin-1')
            verb, _, arg = line.partition(' ')
            verb = verb.upper()
            if MODE == 'reply500':
                self.send('500 no')
                continue
            if MODE in ('full452', 'full552') and verb == 'STOR':
                self.send('150 Ok to send data')
                c = self.data_conn()
                if c:
                    taken = 0
                    while taken < 65536:
                        chunk = c.recv(65536)
                        if not chunk:
                            break
                        taken += len(chunk)
                    c.close()
                self.send('452 Insufficient storage space in %s' % arg if MODE == 'full452'
                          else '552 Exceeded storage allocation for %s' % arg)
                continue
            if verb == 'USER':
                self.send('331 password please')
            elif verb == 'PASS':
                self.send('230 in')
            elif verb == 'PWD':
                self.send('257 "/" is the current directory')
            elif verb in ('CWD', 'TYPE', 'MODE', 'STRU'):
                self.send('250 ok' if verb == 'CWD' else '200 ok')
            elif verb == 'SIZE':
                self.send('213 %d' % (BIG if MODE in ('stall', 'drop') else len(content())))
            elif verb == 'MDTM':
                # As a server does: a time for a file it has, a refusal for any other name.
                name = os.path.basename(arg).encode('latin-1')
                listed = any(l.rstrip(b'\r').endswith(b' ' + name) for l in LISTING.split(b'\n'))
                if listed or os.path.exists(stored(arg)):
                    self.send('213 20240102030405')
                else:
                    self.send('550 %s: No such file or directory' % arg)
            elif verb in ('EPSV', 'PASV'):
                self.pasv = socket.socket()
                self.pasv.bind(('127.0.0.1', 0))
                self.pasv.listen(1)
                port = self.pasv.getsockname()[1]
                if verb == 'EPSV':
                    self.send('229 Entering Extended Passive Mode (|||%d|)' % port)
                else:
                    self.send('227 Entering Passive Mode (127,0,0,1,%d,%d)' % (port >> 8, port & 255))
            elif verb in ('LIST', 'MLSD', 'NLST'):
                self.send('150 here it comes')
                c = self.data_conn()
                if c:
                    if MODE == 'holdlist':
                        wait_for_release()
                    c.sendall(LISTING)
                    c.close()
                self.send('226 done')
            elif verb == 'RETR':
                if MODE in ('stall', 'drop'):
                    self.send('150 Opening BINARY mode data connection (%d bytes)' % BIG)
                    c = self.data_conn()
                    if c:
                        c.sendall(b'z' * (BIG // 2))
                        if MODE == 'stall':
                            time.sleep(120)
                        c.close()
                    self.conn.close()
                    return
                body = content()
                self.send('150 Opening BINARY mode data connection (%d bytes)' % len(body))
                c = self.data_conn()
                if c:
                    if MODE == 'holdretr':
                        wait_for_release()
                    c.sendall(body)
                    c.close()
                self.send('226 done')
            elif verb == 'STOR' and MODE == 'holdstor':
                # The first block is kept at once; the rest is read, and the reply sent,
                # only once FOLDER/release exists (a big file's sender waits meanwhile).
                self.send('150 Ok to send data')
                c = self.data_conn()
                with open(stored(arg), 'wb') as out:
                    if c:
                        out.write(c.recv(65536))
                        out.flush()
                        wait_for_release()
                        while True:
                            chunk = c.recv(65536)
                            if not chunk:
                                break
                            out.write(chunk)
                        c.close()
                self.send('226 stored')
            elif verb == 'RNFR' and MODE == 'holdstor':
                self.renaming = stored(arg)
                self.send('350 ready' if os.path.exists(self.renaming) else '550 no such file')
            elif verb == 'RNTO' and MODE == 'holdstor':
                os.replace(self.renaming, stored(arg))
                self.send('250 renamed')
            elif verb == 'DELE' and MODE == 'holdstor':
                if os.path.exists(stored(arg)):
                    os.remove(stored(arg))
                self.send('250 deleted')
            elif verb == 'QUIT':
                self.send('221 bye')
                return
            else:
                self.send('502 not here')


def serve(conn):
    try:
        Session(conn).run()
    except OSError:
        pass
    finally:
        conn.close()


def main():
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(('127.0.0.1', 0))
    listener.listen(16)
    print('PORT %d' % listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


main()
