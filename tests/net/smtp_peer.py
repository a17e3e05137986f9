"""An SMTP server for the tests, on 127.0.0.1 only (aiosmtpd).

    smtp_peer.py OUT [--auth USER:PASSWORD] [--starttls] [--refuse ADDRESS]...

Prints "port=N" once it listens. Every message it accepts is written to OUT as msg-<n>.json:
envelope sender and recipients, whether TLS and a sign-in were used, the decoded headers, the
raw header block, the body text and the attachment (name, base64 bytes). With --starttls it
makes a throw-away certificate for 127.0.0.1 in OUT (cert.pem, key.pem) and offers STARTTLS.
A recipient named with --refuse is refused with 550; a message to a recipient named with
--refuse-data is refused with 554 after its data was sent.
"""
import argparse
import base64
import email
import email.policy
import json
import os
import socket
import ssl
import subprocess
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class Handler:
    def __init__(self, out, refuse, refuse_data):
        self.out = out
        self.refuse = set(refuse)
        self.refuse_data = set(refuse_data)
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refuse:
            return "550 5.1.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.refuse_data.intersection(envelope.rcpt_tos):
            return "554 5.6.0 Message refused"
        raw = envelope.original_content or envelope.content
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        body, attachments = "", []
        for part in msg.walk():
            if part.is_multipart():
                continue
            if part.get_filename():
                attachments.append({"name": part.get_filename(), "type": part.get_content_type(),
                                    "bytes": base64.b64encode(part.get_payload(decode=True)).decode()})
            elif part.get_content_type() == "text/plain":
                body = part.get_content()
        self.count += 1
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": session.ssl is not None,
            "authenticated": bool(session.authenticated),
            "from": str(msg["From"] or ""),
            "sender": str(msg["Sender"] or ""),
            "to": str(msg["To"] or ""),
            "subject": str(msg["Subject"] or ""),
            "organization": str(msg["Organization"] or ""),
            "header_block": raw.split(b"\r\n\r\n", 1)[0].decode("ascii", "replace"),
            "body": body,
            "attachments": attachments,
        }
        path = os.path.join(self.out, "msg-%d.json" % self.count)
        with open(path + ".tmp", "w") as f:
            json.dump(record, f)
        os.replace(path + ".tmp", path)
        return "250 Message accepted"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("out")
    p.add_argument("--auth")
    p.add_argument("--starttls", action="store_true")
    p.add_argument("--refuse", action="append", default=[])
    p.add_argument("--refuse-data", action="append", default=[])
    a = p.parse_args()

    kwargs = {}
    if a.auth:
        user, password = a.auth.split(":", 1)

        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = auth_data.login.decode() == user and auth_data.password.decode() == password
            return AuthResult(success=ok, handled=False)

        kwargs.update(authenticator=authenticator, auth_required=True, auth_require_tls=a.starttls)
    if a.starttls:
        cert, key = os.path.join(a.out, "cert.pem"), os.path.join(a.out, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-keyout", key, "-out", cert, "-subj", "/CN=127.0.0.1",
                        "-addext", "subjectAltName=IP:127.0.0.1"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(cert, key)
        kwargs.update(tls_context=ctx, require_starttls=False)

    handler = Handler(a.out, a.refuse, a.refuse_data)
    port = free_port()
    controller = Controller(handler, hostname="127.0.0.1", port=port, **kwargs)
    controller.start()
    print("port=%d" % port, flush=True)
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        pass
    controller.stop()


if __name__ == "__main__":
    sys.exit(main())
