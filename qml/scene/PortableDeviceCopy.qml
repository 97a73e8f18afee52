// The run onto a drive and its pause: the run's page in its copy form.
UpdateDownload { copyPage: true }
