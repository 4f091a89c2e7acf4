#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a CUPS print queue that prints into PDF files, and makes it the system's default
# printer, so that the printing test can print through the window's "Drucken" and read the
# result back. Safe to run again: what is already in place is left as it is.
#
#  - starts cupsd when it is not running (nothing else starts it in a container);
#  - adds the queue "lumaverbund-pdf" (cups-pdf) with the pdftocairo renderer, whose PDFs
#    keep their text readable for pdftotext;
#  - gives that queue its own cups-pdf configuration, /etc/cups/cups-pdf-lumaverbund-pdf.conf,
#    in which every job gets a file of its own;
#  - makes it the default with lpadmin -d.
#
# cups-pdf writes the PDFs into the folder named by Out in /etc/cups/cups-pdf.conf (Debian:
# ${HOME}/PDF of the printing user; without Out: /var/spool/cups-pdf/${USER}). A setting in
# cups-pdf.conf wins over the queue's own file, so the script leaves Out alone; the test reads
# it from there. LUVE_CUPS_PDF_OUT, if set, names the folder for the test instead.
# A "Default" line in ~/.cups/lpoptions overrides the system default for that user; the
# script warns about it but leaves it alone.
#
# Needs the packages cups, printer-driver-cups-pdf and poppler-utils (tools/install-deps.sh).
# Runs the commands that change the system as root, through sudo when not run as root.
set -eu

QUEUE=lumaverbund-pdf
CONF=/etc/cups/cups-pdf-$QUEUE.conf
export LC_ALL=C

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

say() { echo "setup-cups: $*"; }

for tool in lpstat lpadmin lpinfo; do
  if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$tool" ]; then
    say "$tool fehlt; bitte die Pakete cups und printer-driver-cups-pdf installieren (tools/install-deps.sh)." >&2
    exit 1
  fi
done
PATH="$PATH:/usr/sbin"

scheduler_running() { lpstat -r 2>/dev/null | grep -q "scheduler is running"; }

# 1. The scheduler.
if ! scheduler_running; then
  say "cupsd wird gestartet"
  $SUDO /usr/sbin/cupsd
  tries=0
  until scheduler_running; do
    tries=$((tries + 1))
    if [ "$tries" -gt 50 ]; then
      say "cupsd antwortet nicht (siehe /var/log/cups/error_log)." >&2
      exit 1
    fi
    sleep 0.2
  done
fi

# 2. The queue's own cups-pdf configuration. Label 2 gives every job its own file, so a new
#    print never overwrites an older one that a test may still be reading.
wanted_conf="### cups-pdf settings of the queue $QUEUE, written by tests/setup-cups.sh
Label 2
"
if [ ! -f "$CONF" ] || [ "$(cat "$CONF")" != "$(printf '%s' "$wanted_conf")" ]; then
  say "$CONF wird geschrieben"
  printf '%s' "$wanted_conf" | $SUDO tee "$CONF" >/dev/null
fi

# 3. The queue.
queue_ok() {
  lpstat -v "$QUEUE" 2>/dev/null | grep -q "cups-pdf:/" &&
    lpoptions -p "$QUEUE" 2>/dev/null | grep -q "pdftops-renderer=pdftocairo" &&
    lpstat -a "$QUEUE" 2>/dev/null | grep -q "accepting requests" &&
    ! lpstat -p "$QUEUE" 2>/dev/null | grep -q "disabled"
}
if ! queue_ok; then
  ppd=$(lpinfo -m 2>/dev/null | grep -i pdf | grep -i cups-pdf | grep -i "_opt" | head -n 1 | cut -d' ' -f1)
  [ -n "$ppd" ] || ppd=$(lpinfo -m 2>/dev/null | grep -i cups-pdf | head -n 1 | cut -d' ' -f1)
  if [ -z "$ppd" ]; then
    say "lpinfo -m nennt kein CUPS-PDF-Modell; ist printer-driver-cups-pdf installiert?" >&2
    exit 1
  fi
  say "Warteschlange $QUEUE wird eingerichtet ($ppd)"
  $SUDO lpadmin -p "$QUEUE" -E -v cups-pdf:/ -m "$ppd" \
    -o pdftops-renderer-default=pdftocairo -o printer-is-shared=false 2>&1 |
    grep -v "deprecated" >&2 || true
  $SUDO cupsenable "$QUEUE" 2>/dev/null || true
  $SUDO cupsaccept "$QUEUE" 2>/dev/null || true
  if ! queue_ok; then
    say "Die Warteschlange $QUEUE ließ sich nicht einrichten." >&2
    exit 1
  fi
fi

# 4. The system's default printer.
if ! lpstat -d 2>/dev/null | grep -q "system default destination: $QUEUE\$"; then
  say "$QUEUE wird Standarddrucker"
  $SUDO lpadmin -d "$QUEUE"
fi

if [ -f "${HOME:-/nonexistent}/.cups/lpoptions" ] && grep -q "^Default " "$HOME/.cups/lpoptions"; then
  say "Hinweis: ~/.cups/lpoptions legt einen eigenen Standarddrucker fest; der Drucktest nimmt diesen." >&2
fi
exit 0
