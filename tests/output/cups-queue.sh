#!/bin/sh
# Sets up, or takes away again, a CUPS queue that turns every job into a PDF file, for the test that prints
# through a real print system. Starts the scheduler when it is not running and stops it afterwards only
# when this script started it; other queues are left alone.
#   cups-queue.sh setup|cleanup STATE_DIR
# On success STATE_DIR/queue names the queue and the folder its PDF files go to. When CUPS cannot be used
# the reason is printed, no queue file is written and the printing test skips itself.
set -u
action=$1
state=$2
id=$(printf '%s' "$state" | cksum | cut -d' ' -f1)
queue=OrvilaneTestPDF-$id
instance=orvilanetest$id
instance_conf=/etc/cups/cups-pdf-$instance.conf
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

not_set_up() {
    echo "CUPS test queue not set up: $*"
    exit 0
}

scheduler_running() {
    lpstat -r 2>/dev/null | grep -q "is running"
}

setup() {
    mkdir -p "$state"
    rm -f "$state/queue"
    [ "$(id -u)" -eq 0 ] || not_set_up "adding a queue needs root"
    for tool in cupsd lpadmin lpstat; do
        command -v "$tool" >/dev/null 2>&1 || not_set_up "$tool is missing (Debian packages cups, cups-client)"
    done
    [ -x /usr/lib/cups/backend/cups-pdf ] && [ -f "$ppd" ] ||
        not_set_up "the cups-pdf backend is missing (Debian package printer-driver-cups-pdf)"

    if ! scheduler_running; then
        setsid cupsd -f </dev/null >/dev/null 2>&1 &
        echo $! >"$state/cupsd.pid"
        tries=0
        until scheduler_running; do
            tries=$((tries + 1))
            [ $tries -le 50 ] || not_set_up "cupsd did not start"
            sleep 0.2
        done
    fi

    rm -rf "$state/pdf"
    mkdir -p "$state/pdf"
    printf 'Out %s\nAnonDirName %s\nLabel 0\n' "$state/pdf" "$state/pdf" >"$instance_conf"
    lpadmin -p "$queue" -E -v "cups-pdf:/$instance" -P "$ppd" 2>/dev/null ||
        not_set_up "lpadmin could not add the queue"
    printf 'queue=%s\nout=%s\n' "$queue" "$state/pdf" >"$state/queue"
    echo "CUPS test queue $queue writes to $state/pdf"
}

cleanup() {
    if [ -f "$state/queue" ]; then
        lpadmin -x "$queue" 2>/dev/null
        rm -f "$state/queue"
    fi
    rm -f "$instance_conf"
    if [ -f "$state/cupsd.pid" ]; then
        kill "$(cat "$state/cupsd.pid")" 2>/dev/null
        rm -f "$state/cupsd.pid"
    fi
}

case $action in
setup) setup ;;
cleanup) cleanup ;;
*)
    echo "usage: $0 setup|cleanup STATE_DIR" >&2
    exit 2
    ;;
esac
