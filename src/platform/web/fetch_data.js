// The page's build starts with this (--pre-js): it fetches the game's data package
// (aquaturn.data, the same for both builds) while the WebAssembly loads, and holds main back
// until it is there; main takes it with TakeDataPackage (src/platform/web/main.cpp).
(function () {
  var fetched = fetch("aquaturn.data").then(function (response) {
    if (!response.ok) throw new Error("the server answered " + response.status);
    return response.arrayBuffer();
  });
  function wait() {
    addRunDependency("aquaturn.data");
    fetched.then(function (bytes) {
      Module.aquaturnData = new Uint8Array(bytes);
      removeRunDependency("aquaturn.data");
    }, function (e) {
      var box = document.getElementById("message");
      if (box) {
        box.textContent = "The game's data could not be fetched (" + e.message + "): reload the page to try again.";
        box.hidden = false;
        document.body.classList.add("failed");
      }
      console.error("aquaturn.data could not be fetched: " + e.message);
    });
  }
  Module.preRun = Module.preRun || [];
  Module.preRun.push(wait);
})();
