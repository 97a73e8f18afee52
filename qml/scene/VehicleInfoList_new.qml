// The vehicle list of the regions with the three-step pages: the same page.
VehicleInfoList {}
