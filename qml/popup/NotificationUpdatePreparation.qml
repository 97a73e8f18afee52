// The update-preparation notice of the vehicle.
import "../components"

VehicleNoticePopup {}
