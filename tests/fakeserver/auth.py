"""The Authorization check of the update server: "Basic " and the base64 of an AES-256-CBC
encrypted local time. The form is always checked; the time only when a test has handed the
server the key (the key is a deployment setting the tests choose themselves)."""

import base64
import binascii
import re
import subprocess

from state import STATE


def decrypt(data, key_hex, iv_hex):
    result = subprocess.run(
        ["openssl", "enc", "-d", "-aes-256-cbc", "-K", key_hex, "-iv", iv_hex],
        input=data, capture_output=True, check=False)
    return result.stdout if result.returncode == 0 else None


def is_authorized(value):
    """True when `value` is a well-formed Authorization value (and, with a key, a valid time)."""
    if not value or not value.startswith("Basic "):
        return False
    try:
        data = base64.b64decode(value[len("Basic "):], validate=True)
    except (binascii.Error, ValueError):
        return False
    if not data or len(data) % 16:
        return False
    key = STATE.auth_key
    if key is None:
        return True
    plain = decrypt(data, *key)
    return plain is not None and re.fullmatch(rb"\d{14}", plain) is not None
