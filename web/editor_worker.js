// The level editor's worker: loads the solver and the off-screen game (aquaturn-worker.js) and
// answers {id, job: "solve" | "prove", layout} with {id, result}; progress arrives on the way as
// {progress: job, done, total}. The module's script shares this global scope and has functions
// of its own (run among them), so the names here are the editor's own.
var editorReady = false;
var editorWaiting = [];
var Module = {
  onRuntimeInitialized: function () {
    editorReady = true;
    editorWaiting.splice(0).forEach(answerEditor);
  },
  print: function () {},
  printErr: function (text) { console.warn("editor worker: " + text); },
};
function answerEditor(message) {
  var name = message.job === "prove" ? "aquaturn_worker_prove" : "aquaturn_worker_solve";
  var text = Module.ccall(name, "string", ["string"], [message.layout]);
  postMessage({id: message.id, result: JSON.parse(text)});
}
self.onmessage = function (e) {
  if (editorReady) answerEditor(e.data); else editorWaiting.push(e.data);
};
importScripts("aquaturn-worker.js");
