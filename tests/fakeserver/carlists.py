"""Car lists of a brand and region for the tests that sign in more than once (the API self-test,
the unattended download): POST /__control/carlist scripts the cars of POST /api/v3/car/list for
one brand, or one brand and region:

    {"brand": "LM",                 the request's brand (required)
     "region": "US",                only for this region (optional; a brand-wide script otherwise)
     "cars": [{"downloadCode": "DL_LM_1", ...}, ...]}
                                    each car is the default car of its position (api_v3.car) with
                                    these members replaced and the brand set; [] for no car

Without a script the car list has its two default cars."""

import json

import api_v3
from control import PREFIX, json_reply
from routes import route
from state import STATE


@route("POST", PREFIX + "carlist")
def script_car_list(request):
    script = json.loads(request.body)
    brand = script["brand"]
    cars = []
    for number, changes in enumerate(script.get("cars", []), start=1):
        entry = api_v3.car(number, "11" if number % 2 else "12")
        entry.update(changes)
        entry["brand"] = brand
        cars.append(entry)
    key = brand + ("/" + script["region"] if script.get("region") else "")
    STATE.area(api_v3.CAR_LIST_AREA)[key] = cars
    return json_reply({"carlist": key, "cars": len(cars)})
