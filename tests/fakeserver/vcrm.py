"""The vehicle-data upload: POST /offlinevcrm/data.do with the query parameters msgCode,
apiVersion and termCode (each base64 of AES-256-CBC) and a multipart form of a text part "key"
and a file part "name". A request without them is refused with 400.

POST /__control/vcrm {"key": hex, "iv": hex} hands over the key that decrypts the parameters;
GET /__control/vcrm lists every upload as the server understood it: "params" (name: {"sent",
"plain"}, plain null without the key or when it does not decrypt) and "parts" ({"name",
"filename", "contentType", "dataBase64"})."""

import base64
import json
import urllib.parse
from email.parser import BytesParser

from auth import b64_bytes, decrypt
from control import PREFIX, json_reply
from routes import route
from state import STATE

PATH = "/offlinevcrm/data.do"
PARAMETERS = ("msgCode", "apiVersion", "termCode")


def plain_text(value, key):
    if key is None:
        return None
    data = b64_bytes(value)
    plain = decrypt(data, *key) if data else None
    return plain.decode("utf-8", errors="replace") if plain is not None else None


def form_parts(content_type, body):
    if not content_type.lower().startswith("multipart/form-data"):
        return None
    message = BytesParser().parsebytes(b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
    if not message.is_multipart():
        return None
    parts = []
    for part in message.get_payload():
        data = part.get_payload(decode=True) or b""
        parts.append({
            "name": part.get_param("name", header="content-disposition"),
            "filename": part.get_filename(),
            "contentType": part.get("Content-Type"),
            "dataBase64": base64.b64encode(data).decode("ascii"),
        })
    return parts


def refuse(message):
    return json_reply({"resultCode": "400", "resultMsg": message}, 400)


@route("POST", PATH)
def upload(request):
    area = STATE.area("vcrm")
    query = dict(urllib.parse.parse_qsl(request.query, keep_blank_values=True))
    if any(name not in query for name in PARAMETERS):
        return refuse("missing parameter")
    parts = form_parts(request.headers.get("Content-Type", ""), request.body)
    if not parts or [part["name"] for part in parts] != ["key", "name"]:
        return refuse("not a vehicle-data form")
    key = area.get("key")
    area.setdefault("uploads", []).append({
        "params": {name: {"sent": query[name], "plain": plain_text(query[name], key)} for name in PARAMETERS},
        "parts": parts,
    })
    return json_reply({"resultCode": "0000", "resultMsg": "success"})


@route("POST", PREFIX + "vcrm")
def set_key(request):
    spec = json.loads(request.body)
    STATE.area("vcrm")["key"] = (spec["key"], spec["iv"])
    return json_reply({"vcrm": True})


@route("GET", PREFIX + "vcrm")
def uploads(request):
    return json_reply(STATE.area("vcrm").get("uploads", []))
