// The download page of the regions with the three-step pages: the same page.
UpdateDownload {}
