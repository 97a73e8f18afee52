// The run onto a drive (scene 65) and its pause (79): the run's page in its copy form.
UpdateDownload { copyPage: true }
