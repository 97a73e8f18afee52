// The selected vehicle of the regions with the three-step pages: the same page.
SelectedVehicleinfo {}
