"""Throwaway certificates for the HTTPS server, made with the openssl command at start-up:
a CA ("ca.pem") that the tests trust, a server certificate for 127.0.0.1 and localhost
signed by it, and a second, unrelated CA ("untrusted-ca.pem") that does not sign it."""

import os
import subprocess

EC_KEY = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
SERVER_EXTENSIONS = """subjectAltName=IP:127.0.0.1,DNS:localhost
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=serverAuth
"""


def _openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True)


def _make_ca(folder, name, subject):
    key = os.path.join(folder, name + ".key")
    cert = os.path.join(folder, name + ".pem")
    _openssl("req", "-x509", *EC_KEY, "-keyout", key, "-out", cert, "-days", "30", "-subj", subject,
             "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    return cert, key


# Kept certificates are made again when they expire within this many seconds.
REUSE_MARGIN = 2 * 24 * 3600


def _reusable(folder):
    """Whether `folder` holds a complete set whose server certificate the CA signed and neither expires soon."""
    names = ["ca.pem", "ca.key", "untrusted-ca.pem", "server.pem", "server.key"]
    if not all(os.path.exists(os.path.join(folder, name)) for name in names):
        return False
    ca, server = os.path.join(folder, "ca.pem"), os.path.join(folder, "server.pem")
    try:
        for cert in (ca, server):
            _openssl("x509", "-in", cert, "-noout", "-checkend", str(REUSE_MARGIN))
        _openssl("verify", "-CAfile", ca, server)
    except subprocess.CalledProcessError:
        return False
    return True


def make(folder, reuse=False):
    """Writes the files into `folder`; returns (server certificate, server key). With `reuse`, a valid
    set already there is kept as it is: a program that trusts its CA goes on trusting the server."""
    os.makedirs(folder, exist_ok=True)
    if reuse and _reusable(folder):
        return os.path.join(folder, "server.pem"), os.path.join(folder, "server.key")
    ca, ca_key = _make_ca(folder, "ca", "/CN=Vantello Test CA")
    _make_ca(folder, "untrusted-ca", "/CN=Vantello Untrusted CA")
    key = os.path.join(folder, "server.key")
    request = os.path.join(folder, "server.csr")
    cert = os.path.join(folder, "server.pem")
    extensions = os.path.join(folder, "server.ext")
    with open(extensions, "w", encoding="ascii") as out:
        out.write(SERVER_EXTENSIONS)
    _openssl("req", *EC_KEY, "-keyout", key, "-out", request, "-subj", "/CN=127.0.0.1")
    _openssl("x509", "-req", "-in", request, "-CA", ca, "-CAkey", ca_key, "-set_serial", "1", "-days", "30",
             "-extfile", extensions, "-out", cert)
    return cert, key
