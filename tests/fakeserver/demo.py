"""Demo mode (server.py --demo DIR): the fake server as a stand-in update server for trying the
program on a machine without one. In DIR it keeps what is made once (the text-protection keys,
the packages, the certificates while they are valid) and what each start makes (the deployment
file that points the program at this server and at the folder acting as its removable drive). One
demo serves from DIR at a time: it holds DIR/demo.lock while it runs.

The server then answers as a normal one: the status file says all servers work, the self-update
descriptor names the program's own version, and the car list of any brand and region holds a few
vehicles whose descriptors name the demo packages, served slowly enough for the progress to show.
In the regions with map sub-regions (US and EU) the list also holds one online-map vehicle: its
software and one small map package for each sub-region package of the region (and one for all of
them).

The account links of the brands (sign-up, find ID, the Korean browser sign-in) lead to a small page
of this server under /account/; the dealer links, whose host is made from the region, lead nowhere.
The service notices are worded in the language the program asks for, from its own message files."""

import fcntl
import json
import os
import random
import secrets
import shutil
import string
import subprocess
import zipfile
import zlib

import api_v3
import download_host
from routes import Reply, route
from state import STATE

VEHICLES = 3
# Bytes per second of each package transfer.
RATE = 3 * 1024 * 1024
HOST_ROOT = "/dl/demo/"
DRIVE_NAME = "VTLDEMO"
MANIFEST = "manifest.json"
ACCOUNT_ROOT = "/account"
BRANDS = ("Lumeris", "Tev", "Corvane")


# The program's message files, and the text ids of the two service notices.
TRANSLATIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "translations")
NOTICE_TITLES = ("LID_PC_10509_08", "LID_PC_10509_09")
# The notice requests' language codes that are no language's own: British English (Turkey, India,
# Singapore, Indonesia), Canadian French, Norwegian.
NOTICE_LOCALES = {"EN": "en_US", "E1": "en_UK", "F1": "fr_CA", "NO": "nb_NO"}

_LOCK = []


def _notice_locale(region, language):
    """The message file of a notice request's language code ("KO", "DE") in `region`."""
    code = language.upper()
    if code in NOTICE_LOCALES:
        return NOTICE_LOCALES[code]
    names = sorted(name[:-len(".json")] for name in os.listdir(TRANSLATIONS) if name.endswith(".json"))
    prefix = code.lower() + "_"
    wanted = [prefix + region.upper()] + [name for name in names if name.startswith(prefix)]
    return next((name for name in wanted if name in names), "en_US")


def _worded_notice_titles(region, language):
    """The service notices' titles in the request's language, English for a text it lacks."""
    def texts(locale):
        with open(os.path.join(TRANSLATIONS, locale + ".json"), encoding="utf-8") as f:
            return json.load(f)
    english, own = texts("en_US"), texts(_notice_locale(region, language))
    return [own.get(title, english[title]) for title in NOTICE_TITLES]


def claim(folder):
    """Takes folder/demo.lock for as long as this process runs; False when another demo holds it."""
    os.makedirs(folder, mode=0o700, exist_ok=True)
    # A folder left open by an earlier start (another umask) is made the user's alone again.
    os.chmod(folder, 0o700)
    lock = open(os.path.join(folder, "demo.lock"), "a", encoding="ascii")  # held until the process ends
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        lock.close()
        return False
    _LOCK.append(lock)
    return True


def _keys(folder):
    """The text-protection keys of this machine's demo, made on the first start."""
    path = os.path.join(folder, "keys.json")
    if os.path.exists(path):
        with open(path, encoding="ascii") as source:
            return json.load(source)
    text = string.ascii_letters + string.digits

    def word(length):
        return "".join(secrets.choice(text) for _ in range(length))

    keys = {"mode1Key": secrets.token_hex(16), "mode1Iv": secrets.token_hex(16),
            "mode2Key": word(32), "mode2Iv": word(16), "mode4Key": word(32), "mode4Iv": word(16)}
    _write_new(path, json.dumps(keys))
    return keys


def _write_new(path, text):
    """Writes `path` whole or not at all, readable by its owner only."""
    partial = path + ".partial"
    with open(os.open(partial, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(partial, path)


def _mixed(path, size, seed):
    """`size` bytes, half random, half text-like."""
    rng = random.Random(seed)
    words = [b"map", b"road", b"tile", b"route", b"north", b"south", b"junction"]
    with open(path, "wb") as out:
        out.write(rng.randbytes(size // 2))
        text = bytearray()
        while len(text) < size - size // 2:
            text += rng.choice(words) + b" "
        out.write(text[:size - size // 2])


def _made_before(manifest_path):
    """The manifest at `manifest_path` when its packages were made before; otherwise None, with
    the manifest's folder emptied and a work folder made in it."""
    if os.path.exists(manifest_path):
        with open(manifest_path, encoding="utf-8") as source:
            return json.load(source)
    folder = os.path.dirname(manifest_path)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "work"))
    return None


def _entry(archive, name):
    with zipfile.ZipFile(archive) as opened:
        info = opened.getinfo(name)
        return info.file_size, info.CRC


def _make_packages(folder):
    """The package files below folder/packages and their manifest, made once: a plain software
    image, a navigation file in a split archive of parts of 8 MB and a map file in an archive of
    one part."""
    packages = os.path.join(folder, "packages")
    manifest_path = os.path.join(packages, MANIFEST)
    made = _made_before(manifest_path)
    if made:
        return made
    work = os.path.join(packages, "work")
    files = []

    sw = os.path.join(packages, "sw", "sw.img")
    os.makedirs(os.path.dirname(sw))
    _mixed(sw, 4 * 1024 * 1024, "sw")
    with open(sw, "rb") as source:
        crc = zlib.crc32(source.read())
    files.append({"folder": "sw", "dest": "SW/BIN", "name": "sw.img", "size": os.path.getsize(sw), "crc": crc,
                  "parts": [os.path.relpath(sw, packages)], "zip": ""})

    for folder_name, name, size, dest, split in (("nav", "nav.bin", 40 * 1024 * 1024, "NAV", "8m"),
                                                 ("map", "map.bin", 6 * 1024 * 1024, "MAP", None)):
        _mixed(os.path.join(work, name), size, name)
        target = os.path.join(packages, folder_name)
        os.makedirs(target)
        archive = os.path.join(target, folder_name + ".zip")
        options = ["-s", split] if split else []
        subprocess.run(["zip", "-q", "-j", *options, archive, os.path.join(work, name)], check=True)
        parts = sorted(part for part in os.listdir(target) if part != folder_name + ".zip")
        parts.append(folder_name + ".zip")
        entry_size, entry_crc = _entry(archive, name) if not split else _split_entry(target, folder_name, name)
        files.append({"folder": folder_name, "dest": dest, "name": name, "size": entry_size, "crc": entry_crc,
                      "parts": [os.path.join(folder_name, part) for part in parts], "zip": folder_name + ".zip"})
    shutil.rmtree(work)
    manifest = {"files": files}
    _write_new(manifest_path, json.dumps(manifest))
    return manifest


def _split_entry(target, base, name):
    """Size and CRC of `name` in the split archive base.z01 ... base.zip (joined for reading)."""
    joined = os.path.join(target, "joined.tmp.zip")
    subprocess.run(["zip", "-q", "-s", "0", os.path.join(target, base + ".zip"), "--out", joined], check=True)
    try:
        return _entry(joined, name)
    finally:
        os.remove(joined)


def _car(number, brand):
    record = api_v3.car(number, "11" if number % 2 else "12")
    record.update({"brand": brand, "vclName": "Demo Vehicle %d" % number, "engVclName": "Demo Vehicle %d" % number,
                   "dvcName": "Demo Unit %d" % number, "engDvcName": "Demo Unit %d" % number,
                   "downloadCode": "DEMO%d" % number,
                   # Model names as the search field takes them: one piece each, no blank.
                   "modelNames": ["DEMO%dA" % number, "DEMO%dB" % number]})
    return record


def _serve(manifest, packages, rate):
    """Registers the package files on the download host, sent at `rate` bytes per second (0: no limit)."""
    for file in manifest["files"]:
        for part in file["parts"]:
            download_host.register({"path": HOST_ROOT + "files/" + part, "file": os.path.join(packages, part),
                                    **({"rate": rate} if rate else {})})


def _descriptor(manifest, packages, origin, code):
    """The descriptor of vehicle `code`."""
    records, total = [], 0
    for file in manifest["files"]:
        zip_size = sum(os.path.getsize(os.path.join(packages, part)) for part in file["parts"])
        total += zip_size if file["zip"] else file["size"]
        records.append({"version": "1", "error": "", "filePath": "files/" + file["folder"], "destPath": file["dest"],
                        "fileName": file["name"], "fileSize": str(file["size"]), "fileCrc": str(file["crc"]),
                        "zipFileCnt": str(len(file["parts"]) if file["zip"] else 0),
                        "zipFileFirstName": file["zip"], "zipFileLastName": file["zip"],
                        "zipFileSize": str(zip_size if file["zip"] else 0)})
    environment = {"sums": "", "modelPrefix": "MP", "commonPrefix": "CP", "downloadPrefix": "DP",
                   "updateVersion": "2025.1", "downloadFileCnt": str(len(records)),
                   "downloadFileSize": str(total), "destRootPath": "DEMO", "downloadRootPath": origin + HOST_ROOT,
                   "agZipNameExt": "1", "isOnlineNavi": "N", "downloadCode": code}
    return {"code": code, "data": {"environment": environment, "files": records}}

# The online-map vehicle: its car-list number, its descriptor's code (followed by the region) and
# its folder; its small packages, made once below packages/online with their own manifest.
ONLINE_NUMBER = VEHICLES + 1
ONLINE_CODE = "DEMOMAP"
ONLINE_FOLDER = "DESTMAP"
ONLINE_MANIFEST = "online.json"
# The sub-region packages of each region: <region>001 ... and <region>000, all of them.
ONLINE_REGIONS = {"US": 9, "EU": 10}
ONLINE_MAP_SIZE = 256 * 1024
ONLINE_SW_SIZE = 512 * 1024


def _make_online_packages(packages):
    """The online-map vehicle's packages below packages/online and their manifest, made once: a
    plain software image and, for each sub-region package, a map file in an archive of one part."""
    online = os.path.join(packages, "online")
    made = _made_before(os.path.join(online, ONLINE_MANIFEST))
    if made:
        return made
    work = os.path.join(online, "work")
    sw = os.path.join(online, "sw", "unit.img")
    os.makedirs(os.path.dirname(sw))
    _mixed(sw, ONLINE_SW_SIZE, "unit.img")
    with open(sw, "rb") as source:
        crc = zlib.crc32(source.read())
    files = [{"dest": "SW/UNIT", "name": "unit.img", "size": ONLINE_SW_SIZE, "crc": crc,
              "parts": [os.path.relpath(sw, packages)], "zip": "", "region": "", "subRegion": ""}]
    for region, count in sorted(ONLINE_REGIONS.items()):
        for number in range(count + 1):
            sub_region = "%s%03d" % (region, number)
            name = sub_region + ".map"
            _mixed(os.path.join(work, name), ONLINE_MAP_SIZE, name)
            target = os.path.join(online, sub_region)
            os.makedirs(target)
            archive = os.path.join(target, sub_region + ".zip")
            subprocess.run(["zip", "-q", "-j", archive, os.path.join(work, name)], check=True)
            size, entry_crc = _entry(archive, name)
            files.append({"dest": "MAP/" + region, "name": name, "size": size, "crc": entry_crc,
                          "parts": [os.path.relpath(archive, packages)], "zip": sub_region + ".zip",
                          "region": region, "subRegion": sub_region})
    shutil.rmtree(work)
    manifest = {"files": files}
    _write_new(os.path.join(online, ONLINE_MANIFEST), json.dumps(manifest))
    return manifest


def _online_descriptor(manifest, packages, origin, region):
    """The descriptor of the online-map vehicle in `region`: its software and the region's maps."""
    records, total = [], 0
    for file in manifest["files"]:
        if file["region"] not in ("", region):
            continue
        zip_size = sum(os.path.getsize(os.path.join(packages, part)) for part in file["parts"])
        total += zip_size if file["zip"] else file["size"]
        records.append({"version": "1", "error": "", "filePath": "files/" + os.path.dirname(file["parts"][0]),
                        "destPath": file["dest"], "fileName": file["name"], "fileSize": str(file["size"]),
                        "fileCrc": str(file["crc"]), "zipFileCnt": "1" if file["zip"] else "0",
                        "zipFileFirstName": file["zip"], "zipFileLastName": file["zip"],
                        "zipFileSize": str(zip_size if file["zip"] else 0),
                        "region": file["region"], "subRegion": file["subRegion"]})
    code = ONLINE_CODE + region
    environment = {"sums": "", "modelPrefix": "MP", "commonPrefix": "CP", "downloadPrefix": "DP",
                   "updateVersion": "2025.1", "downloadFileCnt": str(len(records)),
                   "downloadFileSize": str(total), "destRootPath": "DEMO", "downloadRootPath": origin + HOST_ROOT,
                   "agZipNameExt": "1", "isOnlineNavi": "Y", "downloadCode": code}
    return {"code": code, "data": {"environment": environment, "files": records}}


def _online_cars(body):
    """The online-map vehicle of the car list, in the regions with map sub-regions."""
    region = str(body.get("region", "")).upper()
    if region not in ONLINE_REGIONS:
        return []
    record = _car(ONLINE_NUMBER, body.get("brand") or "LM")
    record.update({"vclName": "Demo Online Map Vehicle", "engVclName": "Demo Online Map Vehicle",
                   "downloadCode": ONLINE_CODE + region, "destPath": ONLINE_FOLDER,
                   "modelNames": ["ONLINEMAP%dA" % ONLINE_NUMBER, "ONLINEMAP%dB" % ONLINE_NUMBER]})
    return [record]


def _offer_online_vehicle(packages, origin, rate):
    """Serves the online-map vehicle's packages and descriptors."""
    manifest = _make_online_packages(packages)
    _serve(manifest, packages, rate)
    for region in ONLINE_REGIONS:
        script = _online_descriptor(manifest, packages, origin, region)
        STATE.area("descriptors")[script["code"]] = script


@route("GET", ACCOUNT_ROOT + r"/.*")
def account_page(request):
    """What every account link of the demo opens."""
    return Reply(200, "<!DOCTYPE html><title>Demo account</title><p>The demo server's account page.</p>\n",
                 content_type="text/html; charset=utf-8")


def _account(host):
    """The account entries: every account host is this server's account page, every client id "demo"."""
    site = host + ACCOUNT_ROOT
    entries = ["distributorRuTev=" + site, "accountServiceKrLumeris=" + site, "memberApiKrTev=" + site,
               "memberSiteKrTev=" + site, "brandSiteKrCorvane=" + site]
    for brand in BRANDS:
        entries.append("ownerPortalUs%s=%s" % (brand, site))
        for environment in ("", "Staging"):
            entries += ["identityKr%s%s=%s" % (environment, brand, site),
                        "clientIdKr%s%s=demo" % (environment, brand),
                        "updateSiteKr%s%s=%s" % (environment, brand, site)]
    return entries


def _deployment(keys, origin, host, ca, drive):
    lines = ["; Made by the fake server's demo mode at each start: the demo server on this machine.",
             "[api]", "hostCommon=" + origin, "hostEurope=" + origin,
             "[update]", "host=" + origin,
             "[vcrm]", "host=" + origin,
             "[web]", "hostLumeris=" + host, "hostTev=" + host, "hostCorvane=" + host,
             "[account]"] + _account(host) + [
             "[tls]", "caBundle=" + ca,
             "[drives]", "folder=" + drive,
             "[crypto]"] + ["%s=%s" % (name, value) for name, value in sorted(keys.items())]
    return "\n".join(lines) + "\n"


def start(folder, https_port, ca, rate=RATE):
    """Sets the server up for the demo and writes folder/deployment.ini."""
    os.makedirs(folder, mode=0o700, exist_ok=True)
    # Kept certificates of an earlier start may have been left open to others.
    os.chmod(os.path.dirname(ca), 0o700)
    os.chmod(ca, 0o600)
    keys = _keys(folder)
    manifest = _make_packages(folder)
    host = "127.0.0.1:%d" % https_port
    origin = "https://" + host
    packages = os.path.join(folder, "packages")
    _serve(manifest, packages, rate)
    for number in range(1, VEHICLES + 1):
        script = _descriptor(manifest, packages, origin, "DEMO%d" % number)
        STATE.area("descriptors")[script["code"]] = script
    _offer_online_vehicle(packages, origin, rate)
    api_v3.cars_of = lambda body: ([_car(number, body.get("brand") or "LM") for number in range(1, VEHICLES + 1)]
                                   + _online_cars(body))
    api_v3.notice_titles = _worded_notice_titles
    STATE.area("auth")["key"] = (keys["mode2Key"].encode().hex(), keys["mode2Iv"].encode().hex())
    drive = os.path.join(folder, "drive", DRIVE_NAME)
    os.makedirs(drive, exist_ok=True)
    _write_new(os.path.join(folder, "deployment.ini"), _deployment(keys, origin, host, ca, drive))
