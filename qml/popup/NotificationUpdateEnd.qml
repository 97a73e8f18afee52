// The update-end notice of the vehicle.
import "../components"

VehicleNoticePopup {}
