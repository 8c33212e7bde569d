// The show's players play files on this computer and nothing they lead to. GStreamer follows a
// playlist or a manifest (an HLS playlist in a local file) to the network through whatever
// source and demuxer plugins are installed; judging the address cannot see that.
#pragma once

namespace korrin::gui {

// Before the first player of the process: pins Qt Multimedia to its GStreamer backend and takes
// every element that can reach the network out of the process's GStreamer registry (sources of
// any address but a file, and the elements that fetch: network and adaptive-streaming ones),
// now and whenever a plugin loaded later brings one back. Players then fail on such a file as
// on any they cannot decode. Idempotent.
void KeepMediaLocal();

}  // namespace korrin::gui
