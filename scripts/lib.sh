# Shared by the set-up scripts; expects $root to be the checkout.

# Run as root (sudo), hand build/ back to the checkout's owner, so that a later run
# without sudo can still write it.
keep_owner() {
  if [ "$(id -u)" -eq 0 ] && [ -d "$root/build" ]; then
    local owner
    owner=$(stat -c %u:%g "$root")
    [ "$owner" = 0:0 ] || chown -R "$owner" "$root/build" || true
  fi
}
