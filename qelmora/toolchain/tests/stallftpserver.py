# An FTP server that takes a login and a STOR and then stops reading the file's bytes,
# as a server whose disk hangs does: 127.0.0.1 on a free port, passive mode only.
# Prints the port, then serves one client until it goes.
import socket
import sys

control = socket.socket()
control.bind(("127.0.0.1", 0))
control.listen(1)
print(control.getsockname()[1], flush=True)
conn, _ = control.accept()
data = socket.socket()
data.bind(("127.0.0.1", 0))
data.listen(1)
held = []
replies = {
    "USER": "331 Password required",
    "PASS": "230 Logged in",
    "PWD": '257 "/"',
    "TYPE": "200 Type set",
    "CWD": "250 OK",
}
conn.sendall(b"220 Stalling test server\r\n")
for raw in conn.makefile("rb"):
    command = raw.decode("latin-1").strip().split(" ")[0].upper()
    if command == "PASV":
        port = data.getsockname()[1]
        conn.sendall(("227 Entering Passive Mode (127,0,0,1,%d,%d)\r\n" % (port >> 8, port & 255)).encode())
    elif command == "STOR":
        conn.sendall(b"150 Ready for the file's bytes\r\n")
        held.append(data.accept()[0])  # accepted, never read
    elif command in replies:
        conn.sendall((replies[command] + "\r\n").encode())
    else:
        conn.sendall(b"502 Not implemented\r\n")
