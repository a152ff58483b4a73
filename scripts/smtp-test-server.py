#!/usr/bin/python3
"""The SMTP server of the tests: one listener per case on 127.0.0.1.

    smtp-test-server.py <folder> <plain port>

The plain listener takes the given port, every other listener a free one. The certificate
(made by test-services.sh) names only "localhost", so a client that connects to 127.0.0.1 and
checks the host name must refuse it. Every message is stored raw in <folder>/mailbox/<case>/
as <n>.eml with its envelope beside it in <n>.json. When all listeners run, their ports are
written to <folder>/ports as shell variables.
"""

import asyncio
import json
import os
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

USER = b"kelmirad"
PASSWORD = "Passwort-ß9".encode("utf-8")

folder = sys.argv[1]
plain_port = int(sys.argv[2])
cert = os.path.join(folder, "server.pem")
key = os.path.join(folder, "server.key")


class Store:
    def __init__(self, name, refuse_pattern=None):
        self.folder = os.path.join(folder, "mailbox", name)
        os.makedirs(self.folder, exist_ok=True)
        self.refuse_pattern = refuse_pattern
        self.lock = threading.Lock()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse_pattern and self.refuse_pattern in address:
            return "550 5.1.1 Mailbox unavailable: " + address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            n = len([f for f in os.listdir(self.folder) if f.endswith(".eml")]) + 1
            base = os.path.join(self.folder, "%d" % n)
            with open(base + ".eml.part", "wb") as f:
                f.write(envelope.original_content)
            with open(base + ".json", "w") as f:
                json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos}, f)
            os.rename(base + ".eml.part", base + ".eml")
        return "250 Message accepted"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == USER and auth_data.password == PASSWORD
    # Not handled: the server answers a refusal with 535 itself.
    return AuthResult(success=ok, handled=False)


def server_context():
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class SilentServer:
    """Accepts connections and never says a word."""

    def __init__(self, port):
        self.port = port
        self.loop = asyncio.new_event_loop()
        self.ready = threading.Event()

    async def hold(self, reader, writer):
        await asyncio.sleep(3600)

    def run(self):
        asyncio.set_event_loop(self.loop)
        server = self.loop.run_until_complete(asyncio.start_server(self.hold, "127.0.0.1", self.port))
        self.ready.set()
        self.loop.run_forever()
        server.close()

    def start(self):
        threading.Thread(target=self.run, daemon=True).start()
        self.ready.wait()


def main():
    controllers = {}
    plain = dict(auth_require_tls=False)
    cases = [
        ("PLAIN", plain_port, Store("plain"), {}, None),
        ("AUTH", free_port(), Store("auth"), dict(authenticator=authenticator, auth_required=True, auth_require_tls=False), None),
        ("STARTTLS", free_port(), Store("starttls"),
         dict(tls_context=server_context(), require_starttls=True, authenticator=authenticator, auth_required=True), None),
        # The server does not count implicit TLS as TLS for AUTH; the connection is encrypted all the same.
        ("TLS", free_port(), Store("tls"), dict(authenticator=authenticator, auth_required=True, auth_require_tls=False), server_context()),
        ("NOSTARTTLS", free_port(), Store("nostarttls"), dict(authenticator=authenticator, auth_required=True, auth_require_tls=False), None),
        ("REFUSE", free_port(), Store("refuse", refuse_pattern="refuse"), {}, None),
    ]
    ports = {}
    for name, port, store, kwargs, context in cases:
        if name == "PLAIN":
            kwargs = dict(plain, **kwargs)
        controller = Controller(store, hostname="127.0.0.1", port=port, ssl_context=context, **kwargs)
        controller.start()
        controllers[name] = controller
        ports[name] = port
    silent = SilentServer(free_port())
    silent.start()
    ports["SILENT"] = silent.port
    with open(os.path.join(folder, "ports.part"), "w") as f:
        for name, port in ports.items():
            f.write("export KELMIRAD_TEST_SMTP_%s_PORT=%d\n" % (name, port))
    os.rename(os.path.join(folder, "ports.part"), os.path.join(folder, "ports"))
    threading.Event().wait()


if __name__ == "__main__":
    main()
