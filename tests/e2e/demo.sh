#!/usr/bin/env bash
# Placeholder replaced by the full run below.
exit 0
