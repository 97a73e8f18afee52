"""A slow drive for tests: a FUSE pass-through folder whose writes reach the folder behind it at a
set rate, as a slow USB stick takes them.

    slow_drive.py STORE MOUNTPOINT BYTES_PER_SECOND

Mounts MOUNTPOINT (in the foreground, until it is unmounted) over the files of STORE; every write
waits until the drive's rate allows it, so that a program copying onto MOUNTPOINT sees a drive
that writes BYTES_PER_SECOND. What has reached STORE is what the drive holds. Reads are not slowed.
"""
import errno
import os
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations

STAT_FIELDS = ("st_atime", "st_ctime", "st_gid", "st_mode", "st_mtime", "st_nlink", "st_size", "st_uid", "st_ino")
STATVFS_FIELDS = ("f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree", "f_files", "f_flag",
                  "f_frsize", "f_namemax")


class Rate:
    """One writer at a time, at `rate` bytes per second over the drive's whole life."""

    def __init__(self, rate):
        self.rate = float(rate)
        self.lock = threading.Lock()
        self.free_at = time.monotonic()

    def take(self, size):
        with self.lock:
            start = max(self.free_at, time.monotonic())
            self.free_at = start + size / self.rate
            wait = self.free_at - time.monotonic()
            if wait > 0:
                time.sleep(wait)


def oserror(call):
    """Runs `call`, turning an OSError into the FUSE error of its errno."""
    try:
        return call()
    except OSError as error:
        raise FuseOSError(error.errno or errno.EIO) from error


class SlowDrive(Operations):
    def __init__(self, store, rate):
        self.store = os.path.realpath(store)
        self.rate = Rate(rate)

    def _path(self, path):
        return os.path.join(self.store, path.lstrip("/"))

    def getattr(self, path, fh=None):
        info = oserror(lambda: os.fstat(fh) if fh is not None else os.lstat(self._path(path)))
        return {name: getattr(info, name) for name in STAT_FIELDS}

    def readdir(self, path, fh):
        return [".", ".."] + oserror(lambda: os.listdir(self._path(path)))

    def readlink(self, path):
        return oserror(lambda: os.readlink(self._path(path)))

    def access(self, path, mode):
        if not os.access(self._path(path), mode):
            raise FuseOSError(errno.EACCES)

    def mkdir(self, path, mode):
        oserror(lambda: os.mkdir(self._path(path), mode))

    def rmdir(self, path):
        oserror(lambda: os.rmdir(self._path(path)))

    def unlink(self, path):
        oserror(lambda: os.unlink(self._path(path)))

    def symlink(self, target, source):
        oserror(lambda: os.symlink(source, self._path(target)))

    def rename(self, old, new):
        oserror(lambda: os.rename(self._path(old), self._path(new)))

    def link(self, target, source):
        oserror(lambda: os.link(self._path(source), self._path(target)))

    def chmod(self, path, mode):
        oserror(lambda: os.chmod(self._path(path), mode))

    def chown(self, path, uid, gid):
        oserror(lambda: os.chown(self._path(path), uid, gid))

    def utimens(self, path, times=None):
        oserror(lambda: os.utime(self._path(path), times))

    def truncate(self, path, length, fh=None):
        oserror(lambda: os.ftruncate(fh, length) if fh is not None else os.truncate(self._path(path), length))

    def statfs(self, path):
        info = oserror(lambda: os.statvfs(self._path(path)))
        return {name: getattr(info, name) for name in STATVFS_FIELDS}

    def open(self, path, flags):
        return oserror(lambda: os.open(self._path(path), flags))

    def create(self, path, mode, fi=None):
        return oserror(lambda: os.open(self._path(path), os.O_WRONLY | os.O_CREAT | os.O_EXCL, mode))

    def read(self, path, size, offset, fh):
        return oserror(lambda: os.pread(fh, size, offset))

    def write(self, path, data, offset, fh):
        self.rate.take(len(data))
        return oserror(lambda: os.pwrite(fh, data, offset))

    def flush(self, path, fh):
        return 0

    def fsync(self, path, datasync, fh):
        oserror(lambda: os.fdatasync(fh) if datasync else os.fsync(fh))

    def release(self, path, fh):
        oserror(lambda: os.close(fh))


def main():
    if len(sys.argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    store, mountpoint, rate = sys.argv[1], sys.argv[2], int(sys.argv[3])
    # Pieces of up to 128 KiB, each written through to the store before the writer goes on.
    FUSE(SlowDrive(store, rate), mountpoint, foreground=True, nothreads=False, big_writes=True, max_write=131072,
         use_ino=True, fsname="slowdrive")
    return 0


if __name__ == "__main__":
    sys.exit(main())
