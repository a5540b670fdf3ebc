// The page's calculations off the main thread, when the page is served over http(s): the same
// module in a worker, which computes the photon fluence of each request it is sent and hands
// it back for the page's own session to draw. (Opened from disk the page computes on its main
// thread: no worker may be started there.)
'use strict';

importScripts('kestrane.js');

var session = null;
var waiting = [];

/// {id, request} -> {id, result}: the session's `compute` answer, its channels handed over.
function answer(message) {
  var result = session.compute(message.request);
  postMessage({ id: message.id, result: result }, result.ok ? [result.fluence.buffer] : []);
}

onmessage = function (e) {
  if (session) {
    answer(e.data);
  } else {
    waiting.push(e.data);
  }
};

KestraneModule().then(function (module) {
  session = new module.Session();
  postMessage({ ready: true });
  waiting.splice(0).forEach(answer);
}, function () {
  postMessage({ failed: true });
});
