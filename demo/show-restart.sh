#!/bin/sh
# What the demo machine does after a warm restart: shows the start-up files now
# in place on drive C:.
cd "$(dirname "$0")/c" || exit 1
echo "The demo machine restarts with:"
echo "  CONFIG.SYS:   $(head -n 1 CONFIG.SYS | tr -d '\r')"
echo "  AUTOEXEC.BAT: $(head -n 1 AUTOEXEC.BAT | tr -d '\r')"
