#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Stands in for speech-dispatcher in the window's speech test: listens on a
Unix socket, answers SSIP as the server does and writes down what it is
asked, one line each: "language L", "say TEXT" for each message, "hush" for
each cancel. With --silent it takes connections and never answers, as a
server that hangs would.

usage: ssip_test_server.py SOCKET RECORD [--silent]
"""
import os
import socket
import sys
import threading

# The replies a client waits for, by command; anything else is refused.
REPLIES = {
    ("SET", "CLIENT_NAME"): "208 OK CLIENT NAME SET",
    ("SET", "LANGUAGE"): "201 OK LANGUAGE SET",
    ("SET", "PRIORITY"): "202 OK PRIORITY SET",
    ("CANCEL",): "210 OK CANCELED",
    ("SPEAK",): "230 OK RECEIVING DATA",
    ("QUIT",): "231 HAPPY HACKING",
}


def key_of(words):
    verb = words[0].upper() if words else ""
    if verb == "SET" and len(words) >= 3:
        return (verb, words[2].upper())
    return (verb,)


class Record:
    def __init__(self, path):
        self.file = open(path, "a", encoding="utf-8")
        self.lock = threading.Lock()

    def write(self, line):
        with self.lock:
            self.file.write(line + "\n")
            self.file.flush()


def serve(connection, record, message_ids):
    stream = connection.makefile("rb")
    data = None  # the message's lines while a SPEAK is being received

    def reply(text):
        connection.sendall((text + "\r\n").encode())

    for raw in stream:
        line = raw.decode("utf-8", "replace").rstrip("\r\n")
        if data is not None:
            if line == ".":
                record.write("say " + "\n".join(data))
                reply("225-%d\r\n225 OK MESSAGE QUEUED" % next(message_ids))
                data = None
            else:
                data.append(line[1:] if line.startswith("..") else line)
            continue
        words = line.split()
        key = key_of(words)
        if key == ("SET", "LANGUAGE"):
            record.write("language " + words[3])
        if key == ("CANCEL",):
            record.write("hush")
        if key == ("SPEAK",):
            data = []
        reply(REPLIES.get(key, "500 ERR INVALID COMMAND"))
        if key == ("QUIT",):
            break
    connection.close()


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    path, record_path = sys.argv[1], sys.argv[2]
    silent = "--silent" in sys.argv[3:]
    record = Record(record_path)
    if os.path.exists(path):
        os.unlink(path)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(8)
    message_ids = iter(range(1, 1 << 30))
    held = []  # a silent server keeps what it took, and says nothing
    while True:
        connection, _ = listener.accept()
        if silent:
            held.append(connection)
            continue
        threading.Thread(target=serve, args=(connection, record, message_ids), daemon=True).start()


if __name__ == "__main__":
    main()
