// A 4-bit shift register: d enters at q[0] on each rising clock edge.
module shift4(input clk, input d, output reg [3:0] q = 4'd0);
    always @(posedge clk)
        q <= {q[2:0], d};
endmodule
