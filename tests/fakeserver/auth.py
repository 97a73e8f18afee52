"""The Authorization check of the update server: "Basic " and the base64 of an AES-256-CBC
encrypted local time. The form is always checked; the time only when a test has handed the
server the key with POST /__control/auth (the key is a deployment setting the tests choose
themselves)."""

import base64
import binascii
import json
import re
import subprocess

from control import PREFIX, json_reply
from routes import route
from state import STATE


def decrypt(data, key_hex, iv_hex):
    result = subprocess.run(
        ["openssl", "enc", "-d", "-aes-256-cbc", "-K", key_hex, "-iv", iv_hex],
        input=data, capture_output=True, check=False)
    return result.stdout if result.returncode == 0 else None


def b64_bytes(text):
    """The bytes that base64 `text` stands for; None when it is not base64."""
    try:
        return base64.b64decode(text, validate=True)
    except (binascii.Error, ValueError):
        return None


def is_authorized(value):
    """True when `value` is a well-formed Authorization value (and, with a key, a valid time)."""
    if not value or not value.startswith("Basic "):
        return False
    data = b64_bytes(value[len("Basic "):])
    if not data or len(data) % 16:
        return False
    key = STATE.area("auth").get("key")
    if key is None:
        return True
    plain = decrypt(data, *key)
    return plain is not None and re.fullmatch(rb"\d{14}", plain) is not None


@route("POST", PREFIX + "auth")
def set_key(request):
    """Body: {"key": hex, "iv": hex} of the text protection that Authorization values use."""
    spec = json.loads(request.body)
    STATE.area("auth")["key"] = (spec["key"], spec["iv"])
    return json_reply({"auth": True})
