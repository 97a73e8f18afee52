// The copy page of the regions with the three-step pages: the same page in its copy form.
UpdateDownload { copyPage: true }
