"""The update server's REST interface under /api/v3/: replies of the shapes the program reads.
Success is "respCode" "0000"; tests script other codes and bodies through faults."""

import json

from auth import is_authorized
from control import json_reply
from routes import route
from state import STATE

API = "/api/v3/"
SUCCESS = "0000"
# The car lists scripted by carlists.py, by "<brand>/<region>" and by "<brand>".
CAR_LIST_AREA = "carlists"

# A server-issued GUID: region letters, a time (yyMMddHHmmss) and two further characters.
GUID_TIME = "250131235959"

LANGUAGES = [
    {"regionCode": "ALL", "languages": ["en"]},
    {"regionCode": "KR", "languages": ["ko"]},
    {"regionCode": "US", "languages": ["en", "es", "fr"]},
    {"regionCode": "EU", "languages": ["en", "fr", "de", "it", "es"]},
]


def reply(data=None, code=SUCCESS, message="success", status=200):
    body = {"respCode": code, "respMsg": message}
    if data is not None:
        body["data"] = data
    return json_reply(body, status)


def refused(status, code, message):
    return reply(code=code, message=message, status=status)


def unauthorized(request):
    """The 401 reply for a request without a valid Authorization value; None for one with it."""
    if is_authorized(request.headers.get("Authorization")):
        return None
    return refused(401, "401", "unauthorized")


def json_object(request):
    try:
        value = json.loads(request.body or b"null")
    except ValueError:
        return None
    return value if isinstance(value, dict) else None


def guid_for(region):
    return region.upper() + GUID_TIME + "ab"


@route("GET", API + r"guid/(?P<region>[^/]*)")
def guid(request, region):
    return reply({"guid": guid_for(region)})


@route("GET", API + r"region/status/(?P<region>[^/]*)")
def region_status(request, region):
    return reply({"region": region, "serviceYn": "Y"})


@route("GET", API + r"language/(?P<region>[^/]*)")
def language(request, region):
    return reply(LANGUAGES)


def notice_titles(region, language):
    """The titles of the two notices for a request's region and language code ("KR", "KO"); the
    demo words them in the language."""
    return ["Service notice", "Map update"]


@route("GET", API + r"notice/(?P<rest>.*)")
def notice(request, rest):
    base = request.origin + "/notice/"
    # <brand>/<region>/<language>, the brand left out where the request has none.
    region, language = ([""] + rest.split("/"))[-2:]
    service, maps = notice_titles(region, language)
    return reply([
        {"title": service, "pubDate": "2025-01-31", "noticeUrl": base + "1", "noticeListUrl": base},
        {"title": maps, "pubDate": "2025-02-14", "noticeUrl": base + "2", "noticeListUrl": base},
    ])


@route("GET", API + r"car/spec/(?P<rest>.*)")
def vehicle_notice(request, rest):
    # "00": the normal notice, no word for the user before the update.
    return reply({"serviceYn": "Y", "noticeCode": "00", "noticeTitle": "", "noticeContents": "", "noticeUrl": ""})


def user_auth(body):
    user_type = body.get("userType", "U")
    if user_type in ("D", "DE", "S"):
        return "D"
    return "M" if body.get("userId") else "N"


def car(number, platform):
    return {
        "serviceYn": "Y", "brand": "CV", "vclName": "Vehicle %d" % number, "dvcName": "Unit %d" % number,
        "priority": str(number), "registYn": "Y", "mcode": "MC%04d" % number, "mediaType": "1",
        "platformCode": platform, "modelNames": ["Model %dA" % number, "Model %dB" % number],
        "engVclName": "Vehicle %d" % number, "engDvcName": "Unit %d" % number,
        "swVers": ["1.0.%d" % number], "swVerIdxs": ["%d" % number], "destPath": "DEST%d" % number,
        "downloadCode": "DL%04d" % number, "releaseDate": "2025-01-%02d" % number,
    }


def scripted_cars(body):
    """The cars carlists.py scripted for the request's brand and region, else two plain ones."""
    scripts = STATE.area(CAR_LIST_AREA)
    brand = str(body.get("brand", ""))
    scripted = scripts.get(brand + "/" + str(body.get("region", "")), scripts.get(brand))
    return scripted if scripted is not None else [car(1, "11"), car(2, "12")]


# The cars of the car list, a function of the request body; the demo mode puts its own here.
cars_of = scripted_cars


@route("POST", API + "car/list")
def car_list(request):
    denied = unauthorized(request)
    if denied:
        return denied
    body = json_object(request)
    if body is None:
        return refused(400, "400", "bad request")
    images = request.origin + "/images/"
    return reply({
        "userAuth": user_auth(body),
        "naviFileDownloadPath": images + "navi/",
        "mapFileDownloadPath": images + "map/",
        "cars": cars_of(body),
        "platforms": [
            {"platformCode": "11", "platformImgName": "unit11.png", "mapImgName": "map11.png"},
            {"platformCode": "12", "platformImgName": "unit12.png", "mapImgName": "map12.png"},
        ],
    })


def platform(code, file_system, names):
    images = "/images/"
    return {
        "plfCode": code, "plfFmt": file_system,
        "plfImgUrl": images + "navi/unit%s.png" % code, "mapImgUrl": images + "map/map%s.png" % code,
        "lang": [{"langCode": lang, "plfName": name, "plfGuidUrl": "https://guide.example/%s/%s" % (code, lang),
                  "sysGuidUrl": "https://system.example/%s/%s" % (code, lang)} for lang, name in names],
    }


@route("GET", API + r"car/platform/(?P<brand>[^/]*)/(?P<region>[^/]*)")
def platform_table(request, brand, region):
    """The platform table of a brand and region: the platforms of the car list (11 exFAT, 12 FAT32)."""
    return reply([
        platform("11", "exFAT", [("EN", "Unit Eleven"), ("KO", "Unit 11 KO")]),
        platform("12", "FAT32", [("EN", "Unit Twelve")]),
    ])


def accepts_json_body(request):
    if json_object(request) is None:
        return refused(400, "400", "bad request")
    return reply()


@route("POST", API + "user/privacy/policy")
def privacy_policy(request):
    return accepts_json_body(request)


@route("POST", API + "statistics/download/car")
def download_statistics(request):
    return accepts_json_body(request)
