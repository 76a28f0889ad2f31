# Sourced: sets brevolt_cache, the per-user folder of what the two commands compile or build from
# source (the compiler cache, the libraries for Windows), outside every checkout, so that a new
# clone on the same machine finds it. Each entry in it is keyed by what it was made from.
if [ -n "${XDG_CACHE_HOME:-}" ]; then
  brevolt_cache="$XDG_CACHE_HOME/brevolt-up73914"
elif [ -n "${HOME:-}" ]; then
  brevolt_cache="$HOME/.cache/brevolt-up73914"
else
  brevolt_cache="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/cache"
fi
