"""The package descriptor of a vehicle: GET /api/v3/car/download/<code> (Authorization checked as
for the car list). Without a script for the code the reply is the short descriptor that dealer
mode keeps, {"environment": {"downloadCode": code}, "files": []}. POST /__control/descriptor
scripts the reply for one code:

    {"code": "DL1",             the descriptor path asked for (required)
     "status": 200,             HTTP status of the reply
     "respCode": "0000", "respMsg": "success",
     "data": {...},             the descriptor (default: sample_data(code))
     "omit": ["respMsg", "data.environment.modelPrefix", "data.files.0.zipFileCnt"],
                                members left out of the reply (list items by number)
     "set": {"data.files.0.fileSize": 12, "respCode": 0},
                                members given another value (of any JSON type)
     "raw": "text",             the body as given instead (for example text that is not JSON)
     "delay": 2.5,              seconds before the reply
     "moves": 3}                the descriptor has moved: DL1 answers respCode 9004 with the new
                                path DL1~1, which moves on to DL1~2, ... up to DL1~3, which
                                answers as scripted"""

import json
import time

from api_v3 import API, unauthorized
from control import PREFIX, json_reply
from routes import Reply, route
from state import STATE

MOVED = "9004"


def sample_data(code):
    """A descriptor of two plain files and a split archive of three parts."""
    return {
        "environment": {
            "sums": "", "modelPrefix": "MP", "commonPrefix": "CP", "downloadPrefix": "DP",
            "updateVersion": "2025.1", "downloadFileCnt": "3", "downloadFileSize": "6144",
            "destRootPath": "CARX", "downloadRootPath": "/files/2025.1/", "agZipNameExt": "1",
            "isOnlineNavi": "N", "downloadCode": code,
        },
        "files": [
            {"version": "3", "error": "", "filePath": "files/sw", "destPath": "SW//BIN",
             "fileName": "sw.img", "fileSize": "1024", "fileCrc": "123456", "zipFileCnt": "0",
             "zipFileFirstName": "", "zipFileLastName": "", "zipFileSize": "0"},
            {"version": 1, "error": "", "filePath": "files/readme", "destPath": None,
             "fileName": "readme.txt", "fileSize": 1024, "fileCrc": -5, "zipFileCnt": 0,
             "zipFileFirstName": "", "zipFileLastName": "", "zipFileSize": 0},
            {"version": "7", "error": "", "filePath": "files/map", "destPath": "MAP\\DATA",
             "fileName": "map.bin", "fileSize": "4096", "fileCrc": "99", "zipFileCnt": "3",
             "zipFileFirstName": "map.zip", "zipFileLastName": "map.zip", "zipFileSize": "3000"},
        ],
    }


def _parent(body, path):
    """The list or object that holds the member at the dotted `path`, and the member's key."""
    *parents, last = path.split(".")
    node = body
    for name in parents:
        node = node[int(name)] if isinstance(node, list) else node[name]
    return node, int(last) if isinstance(node, list) else last


def _omit(body, path):
    node, key = _parent(body, path)
    del node[key]


def _set(body, path, value):
    node, key = _parent(body, path)
    node[key] = value


def _scripts():
    return STATE.area("descriptors")


def _script_for(code):
    """The script of `code` and, for a step of a moved chain, the step's number (0 otherwise)."""
    scripts = _scripts()
    if code in scripts:
        return scripts[code], 0
    base, _, step = code.rpartition("~")
    if base in scripts and step.isdigit() and 0 < int(step) <= scripts[base].get("moves", 0):
        return scripts[base], int(step)
    return None, 0


def _reply(code, script, step):
    if script.get("delay"):
        time.sleep(float(script["delay"]))
    moves = script.get("moves", 0)
    if step < moves:
        base = script["code"]
        return json_reply({"respCode": MOVED, "respMsg": "%s~%d" % (base, step + 1)})
    if "raw" in script:
        return Reply(script.get("status", 200), script["raw"])
    body = {"respCode": script.get("respCode", "0000"), "respMsg": script.get("respMsg", "success"),
            "data": json.loads(json.dumps(script.get("data", sample_data(code))))}
    for path, value in script.get("set", {}).items():
        _set(body, path, value)
    for path in script.get("omit", []):
        _omit(body, path)
    return json_reply(body, script.get("status", 200))


@route("GET", API + r"car/download/(?P<code>.*)")
def package_descriptor(request, code):
    denied = unauthorized(request)
    if denied:
        return denied
    script, step = _script_for(code)
    if script is None:
        return json_reply({"environment": {"downloadCode": code}, "files": []})
    return _reply(code, script, step)


@route("POST", PREFIX + "descriptor")
def script_descriptor(request):
    script = json.loads(request.body)
    _scripts()[script["code"]] = script
    return json_reply({"descriptor": script["code"]})
